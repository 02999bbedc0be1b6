/*
 * Fills a References dock with one line per location: the native path, the one-based line and
 * column, and the trimmed text of that line read from disk. The dock and its list are made on
 * first use and found by object name afterwards. Activating an item rebuilds an `LspLocation` from
 * the item's user-role data and opens it through `showLspLocation`. Within one call each file is
 * read at most once.
 */
#include "commands/lsp/LspReferences.h"

#include "commands/lsp/LspCommands.h"
#include "host/Host.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// The line's text, for the list: read once a file.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // All three line-end styles split, so list indices match the server's line numbers; an
    // unreadable file gives an empty list and blank line text.
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

} // namespace

void showReferences(Host &host, const QList<LspLocation> &locations)
{
    QWidget *frame = host.frameWindow();
    auto *dock = frame->findChild<QDockWidget *>(QStringLiteral("dockReferences"));
    QTreeWidget *list;
    if (!dock) {
        dock = new QDockWidget(QStringLiteral("References"), frame);
        dock->setObjectName(QStringLiteral("dockReferences"));
        list = new QTreeWidget(dock);
        list->setObjectName(QStringLiteral("lstReferences"));
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        dock->setWidget(list);
        const auto go = [&host](QTreeWidgetItem *item) {
            // The placeholder line has no user data, so activating it does nothing.
            if (item && item->data(0, Qt::UserRole).isValid())
                showLspLocation(host, LspLocation{item->data(0, Qt::UserRole).toString(),
                                                  {{item->data(0, Qt::UserRole + 1).toInt(), item->data(0, Qt::UserRole + 2).toInt()},
                                                   {item->data(0, Qt::UserRole + 1).toInt(), item->data(0, Qt::UserRole + 3).toInt()}}});
        };
        // Connected only when the dock is made, so later calls that find the dock add no second
        // handler.
        QObject::connect(list, &QTreeWidget::itemActivated, list, go);
    } else {
        list = static_cast<QTreeWidget *>(dock->widget());
    }
    list->clear();
    QHash<QString, QStringList> lines;
    for (const LspLocation &location : locations) {
        if (!lines.contains(location.path))
            lines.insert(location.path, fileLines(location.path));
        // A line index beyond the file's end gives an empty string instead of failing.
        const QString text = lines.value(location.path).value(location.range.start.line).trimmed();
        auto *item = new QTreeWidgetItem(list, {QStringLiteral("%1:%2:%3: %4")
                                                    .arg(QDir::toNativeSeparators(location.path))
                                                    .arg(location.range.start.line + 1)
                                                    .arg(location.range.start.character + 1)
                                                    .arg(text)});
        item->setData(0, Qt::UserRole, location.path);
        item->setData(0, Qt::UserRole + 1, location.range.start.line);
        item->setData(0, Qt::UserRole + 2, location.range.start.character);
        item->setData(0, Qt::UserRole + 3, location.range.start.line == location.range.end.line
                                               ? location.range.end.character
                                               : location.range.start.character);
    }
    if (locations.isEmpty())
        new QTreeWidgetItem(list, {QStringLiteral("No references found.")});
    host.showDock(*dock);
}
