/*
 * Runs the XML menu's Pretty Print and Linearize on the active editor and builds the XML menu.
 * Both commands go through format(), which takes the selection or the whole text and passes it to
 * formatXml. Either it reports where the input breaks, with places shifted to document lines and
 * columns by placeOf(), or it writes the formatted text back.
 */
#include "commands/xml/XmlCommands.h"

#include "commands/xml/XPathDock.h"
#include "core/files/TextEncoding.h"
#include "core/xml/XmlFormat.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxIndentation.h"
#include "ui/UiServices.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The 1-based line and column of `index` in `text`; CR LF is one line end.
QPair<int, int> placeOf(const QString &text, qsizetype index)
{
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < index; ++i) {
        // The i + 1 < index test keeps the pair apart when index sits on the LF, so that LF is
        // then at column 1 of the next line.
        if (text[i] == u'\r' && i + 1 < index && text[i + 1] == u'\n')
            ++i;
        if (isLineEnd(text[i])) {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, int(index - lineStart) + 1};
}

// The whitespace the line holding `index` starts with.
QString lineIndent(const QString &text, qsizetype index)
{
    // Steps back to the line's start, then forward over spaces and tabs only.
    qsizetype start = index;
    while (start > 0 && !isLineEnd(text[start - 1]))
        --start;
    qsizetype end = start;
    while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
        ++end;
    return text.mid(start, end - start);
}

void format(Editor &editor, bool linearize)
{
    TextBox &box = *editor.Text1;
    const int selStart = box.SelStart();
    const int selLength = box.SelLength();
    const bool selection = selLength > 0;
    const QString whole = box.Text();
    const int start = selection ? selStart : 0;
    const int end = selection ? selStart + selLength : int(whole.size());

    XmlFormatOptions options;
    options.linearize = linearize;
    options.indentUnit = indentStyle(box).level().toUtf8();
    // A selection is parsed as a fragment and indented from its first line's whitespace; the whole
    // document is parsed as UTF-8 input with no base indent.
    if (selection)
        options.baseIndent = lineIndent(whole, start).toUtf8();
    const XmlFormatResult result = formatXml(whole.mid(start, end - start).toUtf8(),
                                             selection ? XmlInput::Fragment : XmlInput::Utf8, options);
    if (!result.ok) {
        const XmlCheck &check = result.check;
        QString where;
        if (check.line > 0) {
            // The place in the document, also for a selection.
            const QPair<int, int> origin = placeOf(whole, start);
            const int line = origin.first + check.line - 1;
            const int column = check.line == 1 ? origin.second + check.column - 1 : check.column;
            where = QStringLiteral(" at line %1, column %2").arg(line).arg(column);
        }
        ui().MsgBox(QStringLiteral("The %1 is not well-formed XML%2: %3\n\nNothing was changed.")
                        .arg(selection ? QStringLiteral("selection") : QStringLiteral("document"), where,
                             check.reason),
                    MsgBoxStyle::Exclamation, linearize ? QStringLiteral("Linearize") : QStringLiteral("Pretty Print"));
        return;
    }
    const QString formatted = decodeUtf8Exactly(result.text);
    // Text the formatter leaves equal is not replaced, so the document gets no edit.
    if (formatted != whole.mid(start, end - start))
        box.replaceRange(start, end, formatted);
    // The selection is set again over the formatted text, whose length may differ from the old
    // one.
    if (selection) {
        box.setSelStart(start);
        box.setSelLength(int(formatted.size()));
    }
}

} // namespace

void PrettyPrint(Host &, Editor &editor)
{
    format(editor, false);
}

void Linearize(Host &, Editor &editor)
{
    format(editor, true);
}

// The menu and all its items show only in editor windows; the separator item has no caption or
// action.
CommandSet xmlCommandSet()
{
    CommandSet set;
    set.menus = {{.objectName = "mnuXml", .caption = "&XML", .position = 37, .windows = InEditor}};
    set.items = {
        {.menu = "mnuXml", .objectName = "mnuXmlPrettyPrint", .caption = "&Pretty Print", .run = onEditor(PrettyPrint),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P), .windows = InEditor},
        {.menu = "mnuXml", .objectName = "mnuXmlLinearize", .caption = "&Linearize", .run = onEditor(Linearize),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_L), .windows = InEditor},
        {.menu = "mnuXml", .objectName = "mnuXSepQuery", .windows = InEditor},
        {.menu = "mnuXml", .objectName = "mnuXmlXPath", .caption = "X&Path...",
         .run = [](Host &host, QAction &) { ShowXPath(host); }, .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
         .windows = InEditor},
    };
    return set;
}
