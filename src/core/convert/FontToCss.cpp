/*
 * Turns a table cell whose only content is one font element with attributes into the same cell
 * without the font tags, and writes the font's face, size and color as CSS into the cell's style
 * attribute. FontCells is fed every token in text order and uses its four states to match, in
 * turn, a cell start tag, blanks, the font start tag, its content, the font end tag, blanks and a
 * tag that ends the cell; only that last tag calls finish(). finish() asks fontDeclarations for
 * the CSS, which it gets either complete or not at all. It then records one insertion and two
 * removals in the shared EditList, and the text itself is never touched.
 */
#include "core/convert/FontToCss.h"

#include <QStringList>
#include <QStringTokenizer>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// True only for a non-empty run of ASCII hex digits in either case; the emptiness test comes last
// because the loop accepts an empty view.
bool isHex(QStringView s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return !s.isEmpty();
}

// The keywords of <font size>: 1 is x-small (10px, like size 1 in
// Chromium, standards and quirks mode alike), up to 7 at xxx-large (48px).
// Empty when the value is none of 1 to 7 or +n, -n.
QLatin1StringView fontSize(QStringView value)
{
    static const char *const sizes[] = {"x-small", "small", "medium", "large", "x-large", "xx-large", "xxx-large"};
    // Keyword index from 1 to 7; a value of two or three characters is a sign followed by one or
    // two digits.
    int size = 0;
    if (value.size() == 1 && value[0] >= u'1' && value[0] <= u'7') {
        size = value[0].unicode() - u'0';
    } else if (value.size() >= 2 && value.size() <= 3 && (value[0] == u'+' || value[0] == u'-')) {
        bool ok = false;
        const int step = value.mid(1).toInt(&ok);
        // The digit test rejects a second sign such as "+-1", which toInt would read as -1.
        if (!ok || !value[1].isDigit())
            return {};
        // "+n" and "-n" are steps from the default 3 and are clamped: "+1" gives 4 (large), "+10"
        // gives 13 and becomes 7 (xxx-large), and "-5" gives -2 and becomes 1 (x-small).
        size = std::clamp(3 + (value[0] == u'+' ? step : -step), 1, 7);
    } else {
        return {};
    }
    return QLatin1StringView(sizes[size - 1]);
}

bool isCssColourName(QStringView value)
{
    // Built once, on first use: the blank-separated list is split into views of the static array
    // and then sorted, so each lookup is a binary search.
    static const std::vector<std::string_view> names = [] {
        static const char list[] =
            "aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue blueviolet brown "
            "burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan darkblue darkcyan "
            "darkgoldenrod darkgray darkgreen darkgrey darkkhaki darkmagenta darkolivegreen darkorange darkorchid "
            "darkred darksalmon darkseagreen darkslateblue darkslategray darkslategrey darkturquoise darkviolet "
            "deeppink deepskyblue dimgray dimgrey dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro "
            "ghostwhite gold goldenrod gray green greenyellow grey honeydew hotpink indianred indigo ivory khaki "
            "lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral lightcyan lightgoldenrodyellow "
            "lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen lightskyblue lightslategray "
            "lightslategrey lightsteelblue lightyellow lime limegreen linen magenta maroon mediumaquamarine "
            "mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue mediumspringgreen mediumturquoise "
            "mediumvioletred midnightblue mintcream mistyrose moccasin navajowhite navy oldlace olive olivedrab "
            "orange orangered orchid palegoldenrod palegreen paleturquoise palevioletred papayawhip peachpuff peru "
            "pink plum powderblue purple rebeccapurple red rosybrown royalblue saddlebrown salmon sandybrown "
            "seagreen seashell sienna silver skyblue slateblue slategray slategrey snow springgreen steelblue tan "
            "teal thistle tomato turquoise violet wheat white whitesmoke yellow yellowgreen";
        std::vector<std::string_view> sorted;
        for (std::string_view rest(list); !rest.empty();) {
            const size_t blank = std::min(rest.find(' '), rest.size());
            sorted.push_back(rest.substr(0, blank));
            rest.remove_prefix(std::min(blank + 1, rest.size()));
        }
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    // The longest name in the list, "lightgoldenrodyellow", has 20 characters, so a value of 24 or
    // more characters, or one with any non-ASCII character, cannot be a name. The rest is
    // lowercased into the buffer to match the lowercase list.
    char lower[24];
    if (value.size() >= qsizetype(sizeof lower))
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c > 0x7F)
            return false;
        lower[i] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    return std::binary_search(names.begin(), names.end(), std::string_view(lower, size_t(value.size())));
}

// #rgb, #rrggbb and colour names as they are; six hex digits get their
// "#". Anything else ("f00", "chucknorris") means one thing to a browser's
// legacy colour rules and nothing to CSS. False when it cannot be mapped.
bool appendColour(QStringView value, QString &out)
{
    // Only #rgb and #rrggbb count as hex forms; "#rgba" and other lengths fall through to the name
    // test and fail. A bare run of exactly six hex digits is the only form that is changed:
    // "ff0000" becomes "#ff0000". A name keeps its case, so "Red" stays "Red".
    const bool hash = value.startsWith(u'#') && (value.size() == 4 || value.size() == 7) && isHex(value.mid(1));
    const bool bare = value.size() == 6 && isHex(value);
    if (!hash && !bare && !isCssColourName(value))
        return false;
    if (bare)
        out += u'#';
    out += value;
    return true;
}

// A family is written bare only if it reads as one CSS identifier. It must not be empty, must not
// open with a digit, "--" or "-" and a digit, and must use only ASCII letters, digits, "-" and
// "_". It must also not be one of the keywords listed below; anything else gets quoted by
// appendFamilies.
bool isPlainIdentifier(QStringView family)
{
    if (family.isEmpty() || family[0].isDigit() || family.startsWith(u"--")
        || (family[0] == u'-' && family.size() > 1 && family[1].isDigit()))
        return false;
    for (const QChar c : family) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
              || u == u'_'))
            return false;
    }
    return !nameIsOneOf(family, {"inherit", "initial", "unset", "default", "revert", "revert-layer"});
}

// Families as CSS writes them: generic names and single identifiers bare,
// the others in single quotes. False when one cannot be written.
bool appendFamilies(QStringView value, QString &out)
{
    // Each comma-separated item is trimmed and loses one pair of matching outer quotes. An item
    // that is then empty, or still holds a quote or backslash, fails the whole list. For `Arial,
    // "Times New Roman", serif` the output is `Arial, 'Times New Roman', serif`, and
    // `Arial,,serif` fails on its empty item.
    bool first = true;
    for (QStringView family : value.tokenize(u',')) {
        family = family.trimmed();
        if (family.size() >= 2 && (family[0] == u'\'' || family[0] == u'"') && family.back() == family[0])
            family = family.mid(1, family.size() - 2);
        if (family.isEmpty() || family.contains(u'\'') || family.contains(u'"') || family.contains(u'\\'))
            return false;
        if (!first)
            out += QLatin1StringView(", ");
        first = false;
        const bool bare = nameIsOneOf(family, {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui",
                                               "math", "emoji", "fangsong", "ui-serif", "ui-sans-serif",
                                               "ui-monospace", "ui-rounded"})
                          || isPlainIdentifier(family);
        if (!bare)
            out += u'\'';
        out += family;
        if (!bare)
            out += u'\'';
    }
    return true;
}

} // namespace

QString fontDeclarations(QStringView text, const Token &font)
{
    // Each attribute must be face, size or color, and must appear once, carry a non-blank value
    // and hold no island. Any other attribute, such as class, a repeated one or a value-less one,
    // makes the whole result empty.
    const Attribute *face = nullptr, *size = nullptr, *color = nullptr;
    for (const Attribute &attribute : font.attributes) {
        const QStringView name = attribute.name.in(text);
        const Attribute **slot = nameIs(name, "face") ? &face : nameIs(name, "size") ? &size
                                                        : nameIs(name, "color") ? &color : nullptr;
        if (!slot || *slot || !attribute.hasValue || attribute.holdsIsland || attribute.value.in(text).trimmed().isEmpty())
            return QString();
        *slot = &attribute;
    }
    // The declarations always come out as family, size, color, whatever order the attributes had,
    // joined by "; " with no final semicolon. `<font color=red size=+1 face=Arial>` gives
    // "font-family: Arial; font-size: large; color: red".
    QString css;
    css.reserve(80);
    if (face) {
        css += QLatin1StringView("font-family: ");
        if (!appendFamilies(face->value.in(text).trimmed(), css))
            return QString();
    }
    if (size) {
        const QLatin1StringView keyword = fontSize(size->value.in(text).trimmed());
        if (keyword.isEmpty())
            return QString();
        css += css.isEmpty() ? QLatin1StringView("font-size: ") : QLatin1StringView("; font-size: ");
        css += keyword;
    }
    if (color) {
        css += css.isEmpty() ? QLatin1StringView("color: ") : QLatin1StringView("; color: ");
        if (!appendColour(color->value.in(text).trimmed(), css))
            return QString();
    }
    return css;
}

// The text is held as a view and the edit list by reference, so both must outlive this object; the
// rules are a member copy.
FontCells::FontCells(QStringView text, SonderzeichenMode sonderzeichen, const ReferenceRules &rules,
                     EditList &edits)
    : m_text(text)
    , m_sonderzeichen(sonderzeichen)
    , m_rules(rules)
    , m_edits(edits)
{
}

// Only a complete td or th start tag that is not in svg or math content opens a candidate cell.
bool FontCells::isCellStart(const Token &token) const
{
    return token.kind == TokenKind::StartTag && token.closed && !token.foreign
           && nameIsOneOf(token.name.in(m_text), {"td", "th"});
}

// Start tags end a cell's content just as end tags do, so `<td><font size=2>x</font><td>` ends at
// the second td just as it would at `</td>`.
bool FontCells::endsCell(const Token &token) const
{
    return (token.kind == TokenKind::StartTag || token.kind == TokenKind::EndTag)
           && nameIsOneOf(token.name.in(m_text), {"td", "th", "tr", "thead", "tbody", "tfoot", "table"});
}

// Only space, tab and LF count as blank; a text token with any other character, CR included, stops
// the cell from matching.
bool FontCells::isAllBlank(const Token &token) const
{
    if (token.kind != TokenKind::Text)
        return false;
    for (const QChar c : token.span.in(m_text)) {
        if (!(c == u' ' || c == u'\t' || c == u'\n'))
            return false;
    }
    return true;
}

void FontCells::feed(const Token &token)
{
    // Any start or end tag named font, whatever its attributes or completeness.
    const bool isFont = (token.kind == TokenKind::StartTag || token.kind == TokenKind::EndTag)
                        && nameIs(token.name.in(m_text), "font");
    // A case that leaves by break, rather than return, drops through to the cell-start test below,
    // so the tag that ends one cell can open the next.
    switch (m_state) {
    case State::Idle:
        break;
    case State::BeforeFont:
        if (isAllBlank(token))
            return;
        // A bare `<font>` has nothing to map, so at least one attribute is required. The token is
        // copied because finish() reads its attributes only after the cell has ended.
        if (isFont && token.kind == TokenKind::StartTag && token.closed && !token.holdsIsland
            && !token.attributes.isEmpty()) {
            m_font = token;
            m_state = State::InFont;
            return;
        }
        m_state = State::Idle;
        break;
    case State::InFont:
        // An end tag holding PHP or ASP is never removed, so the cell stays.
        if (isFont && token.kind == TokenKind::EndTag && token.closed && !token.holdsIsland) {
            m_fontEnd = token.span;
            m_state = State::AfterFont;
            return;
        }
        // A second font tag (nested, or an end tag holding an island), a cell or table tag, or any
        // incomplete token gives up on the cell. Every other token is content inside the font and
        // is left as it is.
        if (isFont || endsCell(token) || !token.closed)
            m_state = State::Idle;
        else
            return;
        break;
    case State::AfterFont:
        // Only blanks may follow the font end tag. The next other token must be a complete
        // cell-ending tag for the edits to be recorded; whatever it is, the cell is done with.
        if (isAllBlank(token))
            return;
        if (endsCell(token) && token.closed)
            finish();
        m_state = State::Idle;
        break;
    }
    // This runs after the switch, so the token that ended a cell can start the next one; finish()
    // has already read m_cell before it is replaced here.
    if (isCellStart(token)) {
        m_cell = token;
        m_state = State::BeforeFont;
    }
}

void FontCells::finish()
{
    QString declarations = fontDeclarations(m_text, m_font);
    // The cell is left untouched when any font attribute fails to map, or when the td or th tag
    // itself holds an island.
    if (declarations.isEmpty() || m_cell.holdsIsland)
        return;
    if (m_sonderzeichen == SonderzeichenMode::ToHTML)
        declarations = encodedCharacters(declarations, m_rules);
    else if (m_sonderzeichen == SonderzeichenMode::ToASCII)
        declarations = decodedReferences(declarations, m_rules);

    // One pass finds the style attribute and the end of the last attribute: past its closing quote
    // when quoted, otherwise the end of its value or name. With no attributes, that end is the end
    // of the tag name. For `<td class="a" >` it is just after the second quote, giving `<td
    // class="a" style="..." >`.
    const Attribute *style = nullptr;
    qsizetype afterAttributes = m_cell.name.end;
    for (const Attribute &attribute : std::as_const(m_cell.attributes)) {
        if (nameIs(attribute.name.in(m_text), "style")) {
            if (style)
                return; // two styles: which one counts is not ours to pick
            style = &attribute;
        }
        afterAttributes = attribute.hasValue ? attribute.value.end + (attribute.quote ? 1 : 0) : attribute.name.end;
    }
    if (style) {
        // An existing style is extended only when its value is quoted and the new text does not
        // contain that quote, which would end the attribute early. An unquoted style would be
        // split by the blanks in the declarations.
        if (!style->hasValue || !style->quote || declarations.contains(style->quote))
            return;
        const QStringView existing = style->value.in(m_text).trimmed();
        // For the existing value "color: red " the joint is "; " and the text goes right after
        // "red". A value ending in ";" gets only a blank, and an empty or all-blank value gets no
        // joint.
        const QString joint = existing.isEmpty() ? QString() : existing.endsWith(u';') ? QStringLiteral(" ")
                                                                                        : QStringLiteral("; ");
        // Behind the existing declarations, before any trailing blanks.
        qsizetype at = style->value.end;
        while (at > style->value.begin && m_text[at - 1].isSpace())
            --at;
        // AttachLeft sorts this text before any other edit at the same position, directly after
        // the value it extends.
        m_edits.insert(at, joint + declarations, EditList::AttachLeft);
    } else {
        // With no style attribute, a new one goes after the last attribute. AttachRight places it
        // after any edit at that position that closes the text before it.
        m_edits.insert(afterAttributes, QStringLiteral(" style=\"") + declarations + u'"', EditList::AttachRight);
    }
    // Each font tag that stands alone on its line is removed together with that line. So `<td>\n
    // <font size=2>\n  x\n  </font>\n</td>` loses two whole lines instead of keeping two blank
    // ones.
    const Range whole{0, m_text.size()};
    m_edits.remove(withItsLine(m_text, m_font.span, whole));
    m_edits.remove(withItsLine(m_text, m_fontEnd, whole));
}
