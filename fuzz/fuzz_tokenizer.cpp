// The HTML tokenizer on any text: its tokens follow each other without gap
// or overlap and make up the text, and with every markup option on, each
// PHP or ASP island comes out unchanged and in order.
#include "core/convert/HtmlTokenizer.h"
#include "core/convert/MarkupPass.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool xml = data[0] & 1;
    // Line ends are LF in the working text of the clean-up.
    QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    text.remove(u'\r');

    QList<Range> islands;
    HtmlTokenizer tokenizer(text, xml);
    Token token;
    qsizetype at = 0;
    while (tokenizer.next(token)) {
        if (token.span.begin != at || token.span.end <= token.span.begin || token.span.end > text.size())
            abort();
        at = token.span.end;
        if (token.kind == TokenKind::Island)
            islands << token.span;
        for (const Range &island : token.islands) {
            if (!token.span.contains(island))
                abort();
            islands << island;
        }
    }
    if (at != text.size())
        abort();

    ConversionOptions all;
    all.RemoveHtmlComments = all.RemoveJsComments = all.IncludeCharset = all.RemoveMetaTags = true;
    all.FontTagsToCss = all.LowercaseTags = all.SelfCloseVoidTags = all.QuoteAttributeValues = true;
    all.Sonderzeichen = (data[0] & 2) ? SonderzeichenMode::ToHTML : SonderzeichenMode::ToASCII;
    const QString result =
        applyMarkupOptions(text, all, xml ? DocumentKind::XML : DocumentKind::HTML).text;
    qsizetype from = 0;
    for (const Range &island : std::as_const(islands)) {
        // The charset option may declare the encoding in an XML declaration,
        // unless a PHP or ASP block stands inside it.
        const QStringView content = island.in(text);
        if (content.startsWith(u"<?xml") && content.indexOf(u"<?", 2) < 0 && !content.contains(u"<%"))
            continue;
        const qsizetype found = result.indexOf(island.in(text), from);
        if (found < 0)
            abort();
        from = found + island.size();
    }
    return 0;
}
