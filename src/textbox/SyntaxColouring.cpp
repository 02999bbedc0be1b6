/*
 * Makes QScintilla's lexer for a document language, with comment folding on and compact folding
 * off, and the lexer's own font set to the given one. Each style the lexer describes then has its
 * foreground darkened until it reaches 4.5:1 against that style's background. `luminance` and
 * `contrastRatio` apply the WCAG relative-luminance formula.
 */
#include "textbox/SyntaxColouring.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>

#include <cmath>

namespace {

constexpr double kMinimumContrast = 4.5;

double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        // Turns a gamma-encoded sRGB channel in 0–1 into linear light.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Towards black in small steps keeps the hue recognisable.
QColor readableOn(QColor colour, const QColor &paper)
{
    // Each step makes the colour's value 10% darker, keeping hue and saturation.
    while (contrastRatio(colour, paper) < kMinimumContrast)
        colour = colour.darker(110);
    return colour;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21; two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<int> lexerStyles(const QsciLexer &lexer)
{
    QList<int> styles;
    // Style numbers 0 to 127 are checked; a style with no description is left out.
    for (int style = 0; style < 128; ++style) {
        if (!lexer.description(style).isEmpty())
            styles << style;
    }
    return styles;
}

QsciLexer *makeLexer(DocumentLanguage language, const QFont &font, QObject *parent)
{
    QsciLexer *lexer = nullptr;
    switch (language) {
    // Folds follow elements, blocks and comments; the blank lines after a
    // block stay out of its fold ("compact" folding would hide them too).
    case DocumentLanguage::Html:
    case DocumentLanguage::Xml: {
        auto *markup = language == DocumentLanguage::Html ? new QsciLexerHTML(parent) : new QsciLexerXML(parent);
        markup->setFoldCompact(false);
        markup->setFoldScriptComments(true);
        lexer = markup;
        break;
    }
    case DocumentLanguage::Css: {
        auto *css = new QsciLexerCSS(parent);
        css->setFoldCompact(false);
        css->setFoldComments(true);
        lexer = css;
        break;
    }
    case DocumentLanguage::JavaScript: {
        auto *script = new QsciLexerJavaScript(parent);
        script->setFoldCompact(false);
        script->setFoldComments(true);
        lexer = script;
        break;
    }
    case DocumentLanguage::PlainText:
        // Plain text returns here, before the font and colour steps that need a lexer.
        return nullptr;
    }
    lexer->setFont(font);
    for (const int style : lexerStyles(*lexer))
        lexer->setColor(readableOn(lexer->color(style), lexer->paper(style)), style);
    return lexer;
}
