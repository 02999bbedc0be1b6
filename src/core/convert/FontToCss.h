#pragma once

#include "core/convert/ConversionOptions.h"
#include "core/convert/EditList.h"
#include "core/convert/HtmlTokenizer.h"
#include "core/convert/SpecialCharacters.h"

#include <QString>
#include <QStringView>

// "Font Tags in <td>": a table cell whose whole content is one <font> with
// only face, size and color, and no font inside it, loses the two font
// tags; their values go into the cell's style as font-family, font-size and
// color. Anything it cannot map exactly leaves the cell untouched.
//
// The cell's content ends at </td> or </th>, or at the next td, th, tr,
// thead, tbody, tfoot or table tag.
class FontCells
{
public:
    // `sonderzeichen` and `rules`: the special-characters option, which
    // acts on the style written into the cell as it acts on any value.
    FontCells(QStringView text, SonderzeichenMode sonderzeichen, const ReferenceRules &rules, EditList &edits);

    // The tokens of the text, in order.
    void feed(const Token &token);

private:
    enum class State { Idle, BeforeFont, InFont, AfterFont };
    bool isCellStart(const Token &token) const;
    bool endsCell(const Token &token) const;
    bool isAllBlank(const Token &token) const;
    void finish();

    QStringView m_text;
    SonderzeichenMode m_sonderzeichen;
    ReferenceRules m_rules;
    EditList &m_edits;
    State m_state = State::Idle;
    Token m_cell; // the td or th start tag
    Token m_font; // its font start tag
    Range m_fontEnd;
};

// The declarations for a font tag's attributes ("font-family: Arial;
// font-size: small; color: #FF0000"), or an empty text when one of them
// cannot be mapped exactly.
QString fontDeclarations(QStringView text, const Token &font);
