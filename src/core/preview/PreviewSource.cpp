#include "core/preview/PreviewSource.h"

#include "core/convert/HtmlTokenizer.h"

QString withSourcePositions(QStringView html)
{
    const QString attribute = QStringLiteral(" ") + QString::fromUtf16(kSourcePositionAttribute) + QStringLiteral("=\"");
    QString out;
    // Each attribute adds about 30 characters; tags are rarely closer than
    // every 40 characters in real pages.
    out.reserve(html.size() + html.size() / 2);
    HtmlTokenizer tokenizer(html);
    Token token;
    qsizetype copied = 0;
    while (tokenizer.next(token)) {
        // A name holding PHP or ASP is not yet a name the browser will see.
        if (token.kind != TokenKind::StartTag || token.name.isEmpty())
            continue;
        if (!token.islands.isEmpty() && token.islands.first().begin < token.name.end)
            continue;
        out.append(html.mid(copied, token.name.end - copied));
        out.append(attribute);
        out.append(QString::number(token.span.begin));
        out.append(u'"');
        copied = token.name.end;
    }
    out.append(html.mid(copied));
    return out;
}
