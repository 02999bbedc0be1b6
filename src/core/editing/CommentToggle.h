#pragma once

#include "core/files/DocumentLanguage.h"

#include <QString>
#include <QStringView>

// Edit › Toggle Comment: comments or uncomments lines, or a part of one
// line, in the language at the caret.

enum class CommentSyntax {
    None,   // plain text, an ASP block: nothing to toggle
    Markup, // <!-- -->
    Block,  // /* */ (CSS)
    Line,   // // (JavaScript, PHP); a part of a line gets /* */
};

// The syntax at `at` of a document in `language`; for HTML and XML the
// markup context decides (a script body or PHP block takes //, a style
// body /* */). `window` ends at or after `at`, see kMarkupReach.
CommentSyntax commentSyntaxAt(DocumentLanguage language, QStringView window, qsizetype at);

struct CommentToggle
{
    QString text;            // the lines after the toggle
    qsizetype selStart = 0;  // the selection after it, in `text`
    qsizetype selEnd = 0;
};

// Toggles `lines` (whole lines, from the first one's start to the end of
// the last one without its line end) with the selection [selStart, selEnd)
// in it. A selection within one line that leaves some of its non-blank
// text out is commented as it is ("<!-- sel -->", "/* sel */"), the lines
// otherwise: with // each non-blank line at the smallest indentation
// ("// "), with a block syntax their text from its first to its last
// non-blank character as one comment. Text already commented that way,
// with or without the blank inside the markers, is uncommented instead;
// so are lines that are each one block comment.
// An empty selection keeps to its character; another selects what changed.
CommentToggle toggleComment(QStringView lines, qsizetype selStart, qsizetype selEnd, CommentSyntax syntax);
