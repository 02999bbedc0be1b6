/*
 * Builds and fills the XML Differences dock. setResult keeps the paths and the differences and
 * turns each difference into one top-level row with fixed columns, so a row's index is its index
 * in differences(). Activating a row only emits that index through differenceActivated. The
 * summary label gives the count, or says the files are equal.
 */
#include "commands/xmldiff/FullDiffDock.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString valuesText(const FullDifference &d)
{
    // Both values show as old -> new; with only one, that one is shown quoted; with none the cell
    // is empty.
    if (d.hasOld && d.hasNew)
        return QStringLiteral("\"%1\" -> \"%2\"").arg(d.oldValue, d.newValue);
    if (d.hasOld)
        return u'"' + d.oldValue + u'"';
    if (d.hasNew)
        return u'"' + d.newValue + u'"';
    return QString();
}

} // namespace

FullDiffDock::FullDiffDock(QWidget *parent)
    : QDockWidget(QStringLiteral("XML Differences"), parent)
{
    setObjectName(QStringLiteral("dockXmlDifferences"));
    auto *content = new QWidget(this);
    lblSummary = new QLabel(content);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // A path is shown as it is, never taken for rich text.
    lblSummary->setTextFormat(Qt::PlainText);
    lstDifferences = new QTreeWidget(content);
    lstDifferences->setObjectName(QStringLiteral("lstDifferences"));
    lstDifferences->setRootIsDecorated(false);
    lstDifferences->setUniformRowHeights(true);
    lstDifferences->setAlternatingRowColors(true);
    lstDifferences->setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Node"), QStringLiteral("In file 1"),
                                     QStringLiteral("Line"), QStringLiteral("In file 2"), QStringLiteral("Line"),
                                     QStringLiteral("Values")});
    // Column widths are counted in average character widths of the dock's font; the last column,
    // Values, stretches.
    const int character = fontMetrics().averageCharWidth();
    lstDifferences->setColumnWidth(Kind, character * 10);
    lstDifferences->setColumnWidth(NodeColumn, character * 12);
    lstDifferences->setColumnWidth(Path1, character * 36);
    lstDifferences->setColumnWidth(Line1, character * 8);
    lstDifferences->setColumnWidth(Path2, character * 36);
    lstDifferences->setColumnWidth(Line2, character * 8);
    lstDifferences->header()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lblSummary);
    layout->addWidget(lstDifferences, 1);
    setWidget(content);

    connect(lstDifferences, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // indexOfTopLevelItem gives the row's position, which matches its place in the stored list
        // since every row is top-level and added in order.
        emit differenceActivated(lstDifferences->indexOfTopLevelItem(item));
    });
}

void FullDiffDock::setResult(const QString &path1, const QString &path2, const QList<FullDifference> &differences)
{
    m_path1 = path1;
    m_path2 = path2;
    // The stored copy lets a row index find its difference later, after the caller's list is gone.
    m_differences = differences;
    lstDifferences->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(differences.size());
    for (const FullDifference &d : differences) {
        auto *row = new QTreeWidgetItem;
        row->setText(Kind, kindText(d.kind));
        row->setText(NodeColumn, nodeText(d.node));
        row->setText(Path1, d.path1);
        row->setText(Line1, QString::number(d.line1));
        row->setText(Path2, d.path2);
        row->setText(Line2, QString::number(d.line2));
        // One line a row: a value's line ends show as spaces.
        row->setText(Values, valuesText(d).replace(u'\n', u' ').replace(u'\r', u' '));
        rows << row;
    }
    // All rows are added in one call.
    lstDifferences->addTopLevelItems(rows);
    if (differences.isEmpty()) {
        lblSummary->setText(QStringLiteral("%1 and %2 are equal.").arg(path1, path2));
        return;
    }
    // One difference is named in the singular: 1 gives "1 difference", 3 gives "3 differences".
    const QString count = differences.size() == 1 ? QStringLiteral("1 difference")
                                                  : QStringLiteral("%1 differences").arg(differences.size());
    lblSummary->setText(QStringLiteral("%1 between %2 and %3").arg(count, path1, path2));
}
