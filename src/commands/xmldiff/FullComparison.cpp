/*
 * Runs the XML Differ's full comparison and links its dock to the editors. CompareFully computes
 * the differences under a busy cursor and hands them to the dock, which is found or made as a
 * direct child of the frame. Activating a row in the dock calls showDifference, which opens both
 * files at their lines and, outside tabbed view, lays their subwindows side by side.
 */
#include "commands/xmldiff/FullComparison.h"

#include "commands/files/FileCommands.h"
#include "commands/navigation/GoToSymbol.h"
#include "commands/xmldiff/FullDiffDock.h"
#include "core/xmldiff/FullDiff.h"
#include "core/xmldiff/XmlLoadMessage.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/BusyCursor.h"
#include "ui/UiServices.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QMdiSubWindow *subWindowOf(Editor &editor)
{
    // Climbs from the text box through its parents to the first MDI subwindow; null when the box
    // is not inside one.
    for (QWidget *widget = editor.Text1; widget; widget = widget->parentWidget()) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(widget))
            return window;
    }
    return nullptr;
}

void placeSideBySide(Editor &left, Editor &right)
{
    QMdiSubWindow *window1 = subWindowOf(left);
    QMdiSubWindow *window2 = subWindowOf(right);
    // Nothing moves when a subwindow is missing, both editors share one subwindow or it has no MDI
    // area.
    if (!window1 || !window2 || window1 == window2 || !window1->mdiArea())
        return;
    const QSize area = window1->mdiArea()->viewport()->size();
    // The left window gets half the width rounded down, the right one the rest: a 1001-pixel
    // viewport gives 500 and 501.
    const int half = area.width() / 2;
    for (QMdiSubWindow *window : {window1, window2}) {
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
    }
    window1->setGeometry(0, 0, half, area.height());
    window2->setGeometry(half, 0, area.width() - half, area.height());
}

} // namespace

FullDiffDock &fullDiffDock(Host &host)
{
    QWidget *frame = host.frameWindow();
    auto *dock = frame->findChild<FullDiffDock *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dock) {
        dock = new FullDiffDock(frame);
        QObject::connect(dock, &FullDiffDock::differenceActivated, dock, [&host, dock](int row) {
            // The bound check drops an index of -1 or one beyond the stored differences.
            if (row >= 0 && row < dock->differences().size())
                showDifference(host, dock->path1(), dock->path2(), dock->differences().at(row));
        });
    }
    return *dock;
}

void CompareFully(Host &host, const QString &path1, const QString &path2, const FullDiffOptions &options)
{
    FullDiffResult result;
    {
        BusyCursor busy;
        result = compareXmlFull(path1, path2, options);
    }
    if (!result.ok) {
        ui().MsgBox(loadFailureMessage(result.error), MsgBoxStyle::Exclamation);
        return;
    }
    FullDiffDock &dock = fullDiffDock(host);
    dock.setResult(path1, path2, result.differences);
    host.showDock(dock);
}

void showDifference(Host &host, const QString &path1, const QString &path2, const FullDifference &difference)
{
    Editor *editor1 = ShowFileEditor(host, path1);
    if (!editor1)
        return;
    // File 1 is opened and placed first and file 2 second; when file 1 cannot be opened, file 2 is
    // not opened either.
    goToLine(*editor1, int(difference.line1));
    Editor *editor2 = ShowFileEditor(host, path2);
    if (!editor2)
        return;
    goToLine(*editor2, int(difference.line2));
    if (!host.isTabbedView())
        placeSideBySide(*editor1, *editor2);
}
