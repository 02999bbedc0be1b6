#pragma once

// The stages of an abbreviation's expansion, shared by its source files:
// parse to a tree as written, unroll repeats and numbering into elements,
// resolve snippets and implicit names, write the markup.

#include "core/editing/Abbreviation.h"

#include <QString>

#include <optional>
#include <vector>

// Escaped "$" in the tree as written, so numbering leaves it alone.
constexpr QChar kLiteralDollar = QChar(0xE000);

struct AstAttribute
{
    QString name; // raw: may hold numbering
    std::optional<QString> value;
    bool boolean = false; // written "name."
};

struct AstNode
{
    bool group = false;
    QString name;
    std::vector<AstAttribute> attributes;
    bool hasAttributes = false;
    std::optional<QString> text;
    int repeat = 0; // 0: not repeated
    bool selfClosing = false;
    std::vector<AstNode> children;
};

struct Attribute
{
    QString name;
    std::optional<QString> value;
    bool boolean = false;
};

struct Element
{
    QString name; // empty: a text node, or a name still to be implied
    std::vector<Attribute> attributes;
    bool hasAttributes = false;
    std::optional<QString> value;
    bool selfClosing = false;
    std::vector<Element> children;
};

// Parses `abbreviation` into `nodes`; returns the reason it is malformed or
// too large, empty when it parsed.
QString parseAbbreviationTree(QStringView abbreviation, std::vector<AstNode> &nodes);

// What an abbreviation will produce, counted on its tree before anything is
// built: elements (snippets counted whole) and an upper bound of the text's size.
struct AbbreviationSize
{
    qint64 elements = 0;
    qint64 characters = 0;
};
AbbreviationSize measureAbbreviation(const std::vector<AstNode> &nodes, const AbbreviationOptions &options);

// Repeats and numbering unrolled.
std::vector<Element> unrollAbbreviation(const std::vector<AstNode> &nodes);
// Snippets replaced by what they stand for, names implied, attributes merged.
void resolveAbbreviation(std::vector<Element> &elements);
// The elements a snippet name stands for, and how many there are; 0 for a
// name that is no snippet.
int snippetElementCount(const QString &name);
bool isSnippetName(QStringView name);

// Writes HTML as the abbreviation's reference formatter lays it out.
AbbreviationExpansion writeAbbreviation(const std::vector<Element> &elements, const AbbreviationOptions &options);

bool isInlineElementName(QStringView name);
bool isKnownElementName(QStringView name);
