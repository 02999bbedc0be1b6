/*
 * An editor window that holds one TextBox filling its whole area. It reports the text box's edits
 * and caret moves to the host, and builds its own menus for the editor context. A close goes
 * through the enclosing MDI sub-window when there is one. closeEvent asks EditorCloseRequest
 * unless unload approved the close first, and it tells the host the editor unloaded once the close
 * is accepted.
 */
#include "frame/frmNotePad.h"

#include "commands/abbreviations/AbbreviationCommands.h"
#include "commands/completion/CompletionCommandSet.h"
#include "commands/files/FileCommands.h"
#include "commands/files/NewDocumentCommands.h"
#include "commands/view/ViewCommands.h"
#include "frame/MenuBuilder.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/DesignFont.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

frmNotePad::frmNotePad(Host &host, const QList<CommandSet> &commandSets)
    : m_host(host)
{
    setObjectName(QStringLiteral("frmNotePad"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(true));

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    connect(Text1, &TextBox::changed, this, [this] { m_host.editorTextChanged(*this); });
    connect(Text1, &TextBox::caretMoved, this, [this] { m_host.editorCaretMoved(*this); });
    applyViewOptions(*Text1);
    applyCompletionOptions(*Text1);
    applyNewDocumentOptions(*this);

    // The shortcuts work through the frame's menu bar, which holds only the
    // active editor's menus, so each key reaches the active editor alone.
    m_menus = buildMenus(host, commandSets, *this, InEditor);
    applyAbbreviationOptions(host, *this);
    setCaption(QStringLiteral("Untitled"));
}

QMdiSubWindow *frmNotePad::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void frmNotePad::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    Text1->setAccessibleName(caption);
}

void frmNotePad::requestClose()
{
    if (QMdiSubWindow *window = subWindow())
        window->close();
    else
        close();
}

void frmNotePad::unload()
{
    // Set before the close so that closeEvent skips the question: the frame's exit has already
    // asked each editor or chosen to keep it.
    m_closeApproved = true;
    requestClose();
}

void frmNotePad::closeEvent(QCloseEvent *event)
{
    if (!m_closeApproved && !EditorCloseRequest(m_host, *this)) {
        event->ignore();
        return;
    }
    event->accept();
    // This runs only after the close is accepted, so a refused close leaves the host's slot state
    // as it was.
    m_host.editorUnloaded(*this);
}

void frmNotePad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The text box always covers the whole inner area.
    Text1->setGeometry(0, 0, width(), height());
}
