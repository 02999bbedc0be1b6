// The clean-up on random text with random options: the byte path and the
// text path must agree, and with the markup options off both must agree
// with the literal sequence of replacements.
#include "core/convert/ConversionPipeline.h"
#include "core/files/CodePage.h"

#include <cstdint>
#include <cstdlib>

namespace {

ConversionOptions optionsFrom(const uint8_t *data)
{
    const auto bit = [data](int n) { return (data[n / 8] >> (n % 8)) & 1; };
    ConversionOptions o;
    o.Umlaute = UmlauteMode(data[3] % 3);
    o.Sonderzeichen = SonderzeichenMode((data[3] / 3) % 3);
    o.DocumentKind = DocumentKindMode((data[3] / 9) % 4);
    o.LineEnd = bit(0) ? LineEndMode::CRLinux : LineEndMode::CRWin;
    o.RemoveSpacesBeforeCR = bit(1);
    o.RemoveInsertions = bit(2);
    o.RemoveEmptyLines = bit(3);
    o.RemoveMultipleSpacesInTags = bit(4);
    o.RemoveAllMultipleSpaces = bit(5);
    o.RemoveHtmlComments = bit(6);
    o.RemoveJsComments = bit(7);
    o.IncludeCharset = bit(8);
    o.WrapLines = bit(9);
    o.WrapColumn = 10 + data[4] % 90;
    o.RemoveMetaTags = bit(10);
    o.FontTagsToCss = bit(11);
    o.LowercaseTags = bit(12);
    o.SelfCloseVoidTags = bit(13);
    o.QuoteAttributeValues = bit(14);
    o.MetaTagNames = bit(15) ? QStringLiteral("Generator;keywords;") : QStringLiteral("Generator;");
    o.HtmlCommentsKeep = bit(16) ? QString() : o.HtmlCommentsKeep;
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kOptionBytes = 5;
    if (size < kOptionBytes)
        return 0;
    const ConversionOptions options = optionsFrom(data);
    const QByteArray bytes(reinterpret_cast<const char *>(data + kOptionBytes), qsizetype(size - kOptionBytes));
    // An empty name is HTML; the kind comes from the option.
    const QString fileName = QString();

    const QByteArray byBytes = convertWindows1252(bytes, options, fileName);
    const QString byText = convertText(decodeWindows1252(bytes), options, fileName);
    if (byBytes != encodeWindows1252(byText))
        abort();
    if (!markupOptionsOn(options) && !options.WrapLines && bytes.size() < 4096
        && byText != convertTextByRegex(decodeWindows1252(bytes), options))
        abort();
    return 0;
}
