#pragma once

#include "core/files/DocumentLanguage.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// What completion offers at a place.
enum class CompletionKind {
    None,           // nothing: in an end tag, `<!…`, an XML processing instruction, a CSS string
    ElementName,    // after `<`
    AttributeName,  // in a start tag, after its name
    AttributeValue, // in an attribute's value
    CssProperty,    // where a CSS declaration starts
    CssValue,       // after a CSS property's `:`
    Entity,         // after `&` in markup text
    Word,           // anywhere else (text, comments, scripts, PHP): the words of the document
};

// The place the caret stands in, read from the text around it.
struct CompletionContext
{
    CompletionKind kind = CompletionKind::None;
    // The part of the name or word already typed, which an accepted item
    // replaces: it starts at `prefixStart` in the text given and ends at the caret.
    qsizetype prefixStart = 0;
    QString prefix;
    QString element;     // the tag's name, for attribute names and values
    QString attribute;   // the attribute, for its values
    QString property;    // the CSS property, for its values
    QStringList present; // the attributes the tag already has
};

// The context at `caret` in `text`, a window of the document around the
// caret (whatever lies before the window is not seen: a style body that
// starts before it reads as markup text). `language` is the document's.
CompletionContext completionContext(QStringView text, qsizetype caret, DocumentLanguage language);
