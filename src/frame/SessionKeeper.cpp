#include "frame/SessionKeeper.h"

#include "commands/files/FileCommands.h"
#include "commands/session/SessionCommandSet.h"
#include "commands/site/SiteCommands.h"
#include "core/files/SessionRestore.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>

namespace {

// Scintilla counts display lines from the top; a folded or wrapped text
// shows fewer or more of them than it has lines, so the document's line
// is kept.
int firstDocumentLine(TextBox &box)
{
    return int(box.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, box.firstVisibleLine()));
}

// The folds and the scroll place of a restored document, applied when its
// text box first paints. Scrolling styles the text from its start down to
// the lines shown, and folds need it styled: 30 pages of 680 KB in tabs
// took 1.2 s more to restore with both applied at once, though only the
// active tab shows. Until then the session keeps them as they came.
class PendingView : public QObject
{
public:
    PendingView(TextBox &box, const SessionDocument &document)
        : QObject(&box)
        , m_box(box)
        , m_document(document)
    {
        setObjectName(QStringLiteral("sessionPendingView"));
        box.viewport()->installEventFilter(this);
    }

    const SessionDocument &document() const { return m_document; }

    static PendingView *of(const TextBox &box)
    {
        return box.findChild<PendingView *>(QStringLiteral("sessionPendingView"), Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            apply();
            deleteLater();
            setObjectName(QString());
        }
        return false;
    }

private:
    void apply()
    {
        TextBox &box = m_box;
        if (!m_document.foldedLines.isEmpty()) {
            box.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
            const int lines = box.lines();
            for (const int line : m_document.foldedLines) {
                // The file may have changed since: only a line that starts
                // a fold now is folded.
                if (line < lines
                    && (box.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line)
                        & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG))
                    box.SendScintilla(QsciScintillaBase::SCI_FOLDLINE, line, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
            }
        }
        const long line = std::min(m_document.firstVisibleLine, std::max(0, box.lines() - 1));
        box.setFirstVisibleLine(int(box.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line)));
    }

    TextBox &m_box;
    const SessionDocument m_document;
};

OpenDocument openDocument(frmMDI &frame, frmNotePad &editor, bool tabbed)
{
    OpenDocument document;
    document.path = editor.FilePath;
    document.encoding = editor.Encoding;
    TextBox &box = *editor.Text1;
    document.caret = box.SelStart();
    if (const PendingView *pending = PendingView::of(box)) {
        document.firstVisibleLine = pending->document().firstVisibleLine;
        document.foldedLines = pending->document().foldedLines;
    } else {
        document.firstVisibleLine = firstDocumentLine(box);
        document.foldedLines = box.contractedFolds();
    }
    // Tabs show every window maximised: the places of the window mode are
    // not known then, and the windows cascade when it comes back.
    if (QMdiSubWindow *window = editor.subWindow(); window && !tabbed)
        document.window = {window->geometry(), window->isMaximized()};
    document.active = &editor == frame.ActiveForm();
    return document;
}

// A place still on one of the screens: a session of a larger or second
// monitor must not open the frame out of reach.
bool onScreen(const QRect &place)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&place](const QScreen *screen) { return screen->availableGeometry().intersects(place); });
}

} // namespace

SessionKeeper::SessionKeeper(frmMDI &frame, const QString &path, const QString &untitledFolder)
    : m_frame(frame)
    , m_path(path)
    , m_untitled(untitledFolder)
{
}

QList<frmNotePad *> SessionKeeper::untitledToKeep() const
{
    QList<frmNotePad *> editors;
    if (!keepsUntitledOnExit())
        return editors;
    for (Editor *editor : m_frame.openEditors()) {
        if (editor->FilePath.isEmpty() && m_frame.isModified(*editor))
            editors << static_cast<frmNotePad *>(editor);
    }
    return editors;
}

bool SessionKeeper::keepUntitled(const QList<frmNotePad *> &editors)
{
    for (frmNotePad *editor : editors) {
        const RecoveryDocument document{QString(), editor->Caption(), editor->Encoding, editor->Text1->Text()};
        if (const WriteResult kept = m_untitled.keep(document); !kept.ok) {
            ui().MsgBox(QStringLiteral("The text in [%1] cannot be kept for the next start: %2.")
                            .arg(editor->Caption(), kept.error),
                        MsgBoxStyle::Exclamation);
            if (!EditorCloseRequest(m_frame, *editor)) {
                m_untitled.dropKept();
                return false;
            }
        }
    }
    return true;
}

void SessionKeeper::save()
{
    const bool tabbed = m_frame.isTabbedView();
    QList<OpenDocument> documents;
    for (Editor *editor : m_frame.openEditors())
        documents << openDocument(m_frame, static_cast<frmNotePad &>(*editor), tabbed);
    const SessionWindow frame{m_frame.normalGeometry(), m_frame.isMaximized()};
    const Session session = sessionToKeep(m_frame.siteFolder(), documents, tabbed, frame);
    QDir().mkpath(QFileInfo(m_path).path());
    if (const WriteResult written = writeSessionFile(m_path, session); !written.ok) {
        ui().MsgBox(QStringLiteral("The session cannot be written to %1: %2.\r\nThe next start opens no documents "
                                   "of this one.")
                        .arg(m_path, written.error),
                    MsgBoxStyle::Exclamation);
    }
}

void SessionKeeper::restore()
{
    frmNotePad *start = m_frame.ActiveForm();
    frmNotePad *active = restoreFile();
    restoreUntitled();
    // The empty Untitled of every start makes way for the session's documents.
    if (start && start != m_frame.ActiveForm() && start->FilePath.isEmpty() && !m_frame.isModified(*start)
        && start->Text1->textLength() == 0)
        start->unload();
    if (active)
        m_frame.activateEditor(active);
}

void SessionKeeper::restoreUntitled()
{
    for (const RecoveryDocument &document : m_untitled.take()) {
        frmNotePad *editor = m_frame.openDocumentEditor(QString());
        if (!editor)
            break;
        editor->Encoding = document.encoding;
        editor->Text1->loadText(document.text);
        // Still never saved: modified, with a recovery copy of its own.
        m_frame.editorTextChanged(*editor);
    }
}

frmNotePad *SessionKeeper::restoreFile()
{
    // No session yet: the first start, or one after a session was refused.
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return nullptr;
    const SessionReadResult read = readSessionFile(m_path);
    if (!read.ok) {
        ui().MsgBox(read.error + QStringLiteral("\r\nNo documents of the last session were opened."),
                    MsgBoxStyle::Exclamation);
        return nullptr;
    }
    const RestorePlan plan = planRestore(read.session);
    const Session &session = plan.session;

    if (const QRect place = session.frame.geometry; !place.isEmpty() && onScreen(place))
        m_frame.setGeometry(place);
    if (session.frame.maximized)
        m_frame.showMaximized();
    m_frame.setTabbedView(session.tabbed);
    if (!session.folder.isEmpty())
        OpenSiteFolder(m_frame, session.folder);

    frmNotePad *active = nullptr;
    for (qsizetype i = 0; i < session.documents.size(); ++i) {
        const SessionDocument &document = session.documents[i];
        auto *editor = static_cast<frmNotePad *>(LoadFileIntoNewEditor(m_frame, document.path, document.encoding));
        if (!editor)
            continue;
        // The place first: the scroll position depends on the window's height.
        if (QMdiSubWindow *window = editor->subWindow(); window && !session.tabbed) {
            if (!document.window.geometry.isEmpty())
                window->setGeometry(document.window.geometry);
            if (document.window.maximized)
                window->showMaximized();
        }
        editor->Text1->setSelStart(std::min(document.caret, editor->Text1->textLength()));
        new PendingView(*editor->Text1, document);
        if (i == session.activeDocument)
            active = editor;
    }
    if (const QString message = goneFilesMessage(plan.gone); !message.isEmpty())
        ui().MsgBox(message, MsgBoxStyle::Exclamation);
    return active;
}
