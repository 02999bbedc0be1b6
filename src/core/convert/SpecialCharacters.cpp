/*
 * Converts between raw characters and HTML character references within a stretch of text,
 * recording each replacement in an EditList rather than rewriting the text, and leaving the `skip`
 * ranges untouched. encodeCharacters turns every non-ASCII character except the seven umlauts into
 * a named reference, or a decimal one where no name exists or only numbers are allowed.
 * decodeReferences parses "&name;", "&#n;" and "&#xh;" and replaces a reference with its character
 * when the rules' charset can hold it. Names come from two tables: one indexed by code from
 * U+00A0, one sorted by code. codeOfName builds a merged copy sorted by name once. The last two
 * functions run either pass over a whole text with no skips and apply the edits.
 */
#include "core/convert/SpecialCharacters.h"

#include "core/files/CodePage.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

// HTML 4.01's names for U+00A0 to U+00FF, in order.
constexpr std::array<std::string_view, 96> kLatin1Names{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// One reference name and its code point; the names view string literals, so rows can be copied
// freely.
struct NamedCharacter
{
    char32_t code;
    std::string_view name;
};

// The rest of HTML 4.01's 252 names, by code point.
constexpr std::array<NamedCharacter, 156> kOtherNames{{
    {34, "quot"},        {38, "amp"},        {60, "lt"},         {62, "gt"},         {338, "OElig"},
    {339, "oelig"},      {352, "Scaron"},    {353, "scaron"},    {376, "Yuml"},      {402, "fnof"},
    {710, "circ"},       {732, "tilde"},     {913, "Alpha"},     {914, "Beta"},      {915, "Gamma"},
    {916, "Delta"},      {917, "Epsilon"},   {918, "Zeta"},      {919, "Eta"},       {920, "Theta"},
    {921, "Iota"},       {922, "Kappa"},     {923, "Lambda"},    {924, "Mu"},        {925, "Nu"},
    {926, "Xi"},         {927, "Omicron"},   {928, "Pi"},        {929, "Rho"},       {931, "Sigma"},
    {932, "Tau"},        {933, "Upsilon"},   {934, "Phi"},       {935, "Chi"},       {936, "Psi"},
    {937, "Omega"},      {945, "alpha"},     {946, "beta"},      {947, "gamma"},     {948, "delta"},
    {949, "epsilon"},    {950, "zeta"},      {951, "eta"},       {952, "theta"},     {953, "iota"},
    {954, "kappa"},      {955, "lambda"},    {956, "mu"},        {957, "nu"},        {958, "xi"},
    {959, "omicron"},    {960, "pi"},        {961, "rho"},       {962, "sigmaf"},    {963, "sigma"},
    {964, "tau"},        {965, "upsilon"},   {966, "phi"},       {967, "chi"},       {968, "psi"},
    {969, "omega"},      {977, "thetasym"},  {978, "upsih"},     {982, "piv"},       {8194, "ensp"},
    {8195, "emsp"},      {8201, "thinsp"},   {8204, "zwnj"},     {8205, "zwj"},      {8206, "lrm"},
    {8207, "rlm"},       {8211, "ndash"},    {8212, "mdash"},    {8216, "lsquo"},    {8217, "rsquo"},
    {8218, "sbquo"},     {8220, "ldquo"},    {8221, "rdquo"},    {8222, "bdquo"},    {8224, "dagger"},
    {8225, "Dagger"},    {8226, "bull"},     {8230, "hellip"},   {8240, "permil"},   {8242, "prime"},
    {8243, "Prime"},     {8249, "lsaquo"},   {8250, "rsaquo"},   {8254, "oline"},    {8260, "frasl"},
    {8364, "euro"},      {8465, "image"},    {8472, "weierp"},   {8476, "real"},     {8482, "trade"},
    {8501, "alefsym"},   {8592, "larr"},     {8593, "uarr"},     {8594, "rarr"},     {8595, "darr"},
    {8596, "harr"},      {8629, "crarr"},    {8656, "lArr"},     {8657, "uArr"},     {8658, "rArr"},
    {8659, "dArr"},      {8660, "hArr"},     {8704, "forall"},   {8706, "part"},     {8707, "exist"},
    {8709, "empty"},     {8711, "nabla"},    {8712, "isin"},     {8713, "notin"},    {8715, "ni"},
    {8719, "prod"},      {8721, "sum"},      {8722, "minus"},    {8727, "lowast"},   {8730, "radic"},
    {8733, "prop"},      {8734, "infin"},    {8736, "ang"},      {8743, "and"},      {8744, "or"},
    {8745, "cap"},       {8746, "cup"},      {8747, "int"},      {8756, "there4"},   {8764, "sim"},
    {8773, "cong"},      {8776, "asymp"},    {8800, "ne"},       {8801, "equiv"},    {8804, "le"},
    {8805, "ge"},        {8834, "sub"},      {8835, "sup"},      {8836, "nsub"},     {8838, "sube"},
    {8839, "supe"},      {8853, "oplus"},    {8855, "otimes"},   {8869, "perp"},     {8901, "sdot"},
    {8968, "lceil"},     {8969, "rceil"},    {8970, "lfloor"},   {8971, "rfloor"},   {9001, "lang"},
    {9002, "rang"},      {9674, "loz"},      {9824, "spades"},   {9827, "clubs"},    {9829, "hearts"},
    {9830, "diams"},
}};
// kOtherNames must stay sorted by code for the binary search in nameOf; an array given fewer
// initialisers than its size fills the rest with zero rows, which this check would catch.
static_assert(kOtherNames.back().code == 9830, "every row of the table is filled");

// The umlaut option's seven characters and their entities.
bool isUmlaut(char32_t c)
{
    // These seven code points belong to the umlaut option, so they are never encoded, and only
    // their named references are refused in decoding; "&auml;" stays as it is, while "&#228;" is
    // still decoded.
    return c == 0xE4 || c == 0xF6 || c == 0xFC || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF;
}

std::string_view nameOf(char32_t c)
{
    // Direct index: U+00E9 gives 0xE9 - 0xA0 = 73, the row "eacute".
    if (c >= 0xA0 && c <= 0xFF)
        return kLatin1Names[c - 0xA0];
    const auto it = std::lower_bound(kOtherNames.begin(), kOtherNames.end(), c,
                                     [](const NamedCharacter &row, char32_t code) { return row.code < code; });
    // An empty name tells the caller to write a numeric reference.
    return it != kOtherNames.end() && it->code == c ? it->name : std::string_view();
}

char32_t codeOfName(QStringView name)
{
    // All 252 names, sorted by name, built once.
    static const std::vector<NamedCharacter> byName = [] {
        // 156 rows by code plus 96 Latin-1 rows give the 252 names; sorted by name, the search is
        // case-sensitive, so "Auml" and "auml" stay distinct.
        std::vector<NamedCharacter> rows(kOtherNames.begin(), kOtherNames.end());
        for (size_t i = 0; i < kLatin1Names.size(); ++i)
            rows.push_back({char32_t(0xA0 + i), kLatin1Names[i]});
        std::sort(rows.begin(), rows.end(),
                  [](const NamedCharacter &a, const NamedCharacter &b) { return a.name < b.name; });
        return rows;
    }();
    std::string key;
    // Each UTF-16 unit is cut to one char; referenceAt passes only ASCII letters and digits here.
    for (const QChar c : name)
        key += char(c.unicode());
    const auto it = std::lower_bound(byName.begin(), byName.end(), key,
                                     [](const NamedCharacter &row, const std::string &k) { return row.name < k; });
    // 0 means unknown name; no table row has code 0.
    return it != byName.end() && it->name == key ? it->code : 0;
}

bool holds(DocumentCharset charset, char32_t c)
{
    if (charset == DocumentCharset::Unicode)
        return true;
    // Outside the Unicode charset, only characters from U+0080 that fit in one UTF-16 unit and for
    // which windows1252Byte finds a byte can be decoded; "&alpha;" (945) stays a reference, since
    // Windows-1252 has no byte for it.
    return c >= 0x80 && c <= 0xFFFF && windows1252Byte(char16_t(c)) >= 0;
}

bool decodable(char32_t c, const ReferenceRules &rules)
{
    // ASCII is never decoded, so "&lt;", "&amp;", "&quot;" and "&gt;" keep their markup meaning,
    // and "&amp;lt;" cannot turn into "<". C1 controls, surrogates and values above U+10FFFF are
    // refused as well.
    if (c <= 0x7F || (c >= 0x80 && c <= 0x9F) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    // No-break space, soft hyphen and the four zero-width and direction marks stay as references,
    // where they remain visible in the source.
    if (c == 0xA0 || c == 0xAD || (c >= 0x200C && c <= 0x200F))
        return false;
    return holds(rules.charset, c);
}

bool isDigit(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return true;
    return base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
}

char32_t digitValue(char16_t c)
{
    // OR-ing 0x20 folds upper-case hex letters to lower case: 'B' becomes 'b', giving 11.
    return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
}

// The character of the reference at `at` ("&…;") and its end, or 0.
char32_t referenceAt(QStringView text, qsizetype at, qsizetype limit, const ReferenceRules &rules, qsizetype &end)
{
    qsizetype i = at + 1;
    if (i < limit && text[i] == u'#') {
        ++i;
        int base = 10;
        if (i < limit && (text[i] == u'x' || text[i] == u'X')) {
            base = 16;
            ++i;
        }
        const qsizetype digits = i;
        char32_t value = 0;
        // Once the value passes U+10FFFF it stops growing but the digits are still consumed, so a
        // long number cannot overflow and is then refused by decodable.
        while (i < limit && isDigit(text[i].unicode(), base)) {
            if (value <= 0x10FFFF)
                value = value * char32_t(base) + digitValue(text[i].unicode());
            ++i;
        }
        // At least one digit and a closing ";" before `limit` are required: "&#;", "&#x;" and
        // "&#65 " give 0.
        if (i == digits || i >= limit || text[i] != u';')
            return 0;
        end = i + 1;
        // Browsers read "&#128;" to "&#159;" as the Windows-1252 bytes; the
        // five bytes it leaves undefined stay controls.
        if (value >= 0x80 && value <= 0x9F)
            value = windows1252Character(uchar(value));
        return value;
    }
    // With numeric references only, "&copy;" is left alone.
    if (rules.numericOnly)
        return 0;
    const qsizetype start = i;
    auto alphanumeric = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    // No name in the tables is longer than ten characters; a longer run leaves a letter rather
    // than ";" at `i` and is refused.
    while (i < limit && i - start < 10 && alphanumeric(text[i].unicode()))
        ++i;
    if (i == start || i >= limit || text[i] != u';')
        return 0;
    const char32_t code = codeOfName(text.mid(start, i - start));
    if (code == 0 || isUmlaut(code))
        return 0;
    // `end` is written only on success; callers ignore it when 0 is returned.
    end = i + 1;
    return code;
}

// Calls `visit(begin, end)` for the stretches of `range` outside `skip`.
template <typename Visit>
void outside(Range range, const QList<Range> &skip, Visit visit)
{
    // The skip ranges are walked in list order with `from` only moving forward, so they must be
    // sorted by begin; overlaps merge and ranges outside `range` are ignored. With range [0,10)
    // and skips [2,4) and [3,6), the visits are [0,2) and [6,10).
    qsizetype from = range.begin;
    for (const Range &r : skip) {
        if (r.end <= from || r.begin >= range.end)
            continue;
        if (r.begin > from)
            visit(from, r.begin);
        from = std::max(from, r.end);
    }
    if (from < range.end)
        visit(from, range.end);
}

} // namespace

void encodeCharacters(QStringView text, Range range, const QList<Range> &skip, const ReferenceRules &rules,
                      EditList &edits)
{
    QString reference;
    outside(range, skip, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const char16_t unit = text[i].unicode();
            // Only units above 0x7F are encoded, so "&" and existing references pass through
            // unchanged, and the umlauts are left for their own option.
            if (unit <= 0x7F || isUmlaut(unit))
                continue;
            char32_t c = unit;
            qsizetype length = 1;
            if (QChar::isHighSurrogate(unit)) {
                // A surrogate pair cut by the stretch end, or an unpaired surrogate, is left as it
                // is.
                if (i + 1 >= end || !QChar::isLowSurrogate(text[i + 1].unicode()))
                    continue;
                c = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
                length = 2;
            } else if (QChar::isLowSurrogate(unit)) {
                continue;
            }
            // Encoding ignores the charset: every character that gets this far is encoded, e.g.
            // "é" as "&eacute;" and U+1F600 as "&#128512;".
            const std::string_view name = rules.numericOnly ? std::string_view() : nameOf(c);
            reference.clear();
            reference += u'&';
            if (name.empty())
                reference += u'#' + QString::number(uint(c));
            else
                reference += QLatin1StringView(name.data(), qsizetype(name.size()));
            reference += u';';
            edits.replace({i, i + length}, reference);
            // Steps over the low surrogate of a pair.
            i += length - 1;
        }
    });
}

void decodeReferences(QStringView text, Range range, const QList<Range> &skip, const ReferenceRules &rules,
                      EditList &edits)
{
    outside(range, skip, [&](qsizetype begin, qsizetype end) {
        // Searching stops at the first "&" at or beyond the stretch end; passing `end` as the
        // limit keeps a reference from reaching into a skipped range.
        for (qsizetype i = text.indexOf(u'&', begin); i >= 0 && i < end; i = text.indexOf(u'&', i + 1)) {
            qsizetype referenceEnd = 0;
            const char32_t c = referenceAt(text, i, end, rules, referenceEnd);
            if (c == 0 || !decodable(c, rules))
                continue;
            char16_t units[2];
            qsizetype length = 1;
            if (QChar::requiresSurrogates(c)) {
                units[0] = QChar::highSurrogate(c);
                units[1] = QChar::lowSurrogate(c);
                length = 2;
            } else {
                units[0] = char16_t(c);
            }
            // Characters above U+FFFF are written back as a surrogate pair.
            edits.replace({i, referenceEnd}, QStringView(units, length));
            // The search resumes after the ";", so the reference just replaced is not scanned
            // again.
            i = referenceEnd - 1;
        }
    });
}

QString encodedCharacters(QStringView text, const ReferenceRules &rules)
{
    EditList edits;
    // No skip ranges here, so the whole text is encoded and the recorded edits are applied at
    // once.
    encodeCharacters(text, {0, text.size()}, {}, rules, edits);
    return edits.apply(text);
}

QString decodedReferences(QStringView text, const ReferenceRules &rules)
{
    EditList edits;
    decodeReferences(text, {0, text.size()}, {}, rules, edits);
    return edits.apply(text);
}
