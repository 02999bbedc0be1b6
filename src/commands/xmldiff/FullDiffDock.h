#pragma once

#include "core/xmldiff/FullDiff.h"

#include <QDockWidget>

class QLabel;
class QTreeWidget;

// The XML Differences dock below the editors: what the last full
// comparison found, one row a difference. Activating a row asks for both
// documents at its lines; the dock itself only shows.
class FullDiffDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit FullDiffDock(QWidget *parent);

    enum Column { Kind, NodeColumn, Path1, Line1, Path2, Line2, Values };

    void setResult(const QString &path1, const QString &path2, const QList<FullDifference> &differences);

    QString path1() const { return m_path1; }
    QString path2() const { return m_path2; }
    const QList<FullDifference> &differences() const { return m_differences; }

    QLabel *lblSummary = nullptr;
    QTreeWidget *lstDifferences = nullptr;

signals:
    void differenceActivated(int row);

private:
    QString m_path1;
    QString m_path2;
    QList<FullDifference> m_differences;
};
