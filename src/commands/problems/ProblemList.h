#pragma once

#include "core/check/Problem.h"

#include <QAbstractTableModel>

// The problems of the open documents, for the Problems dock: each source
// (the checks, a language server) sets the whole list it has for one
// document, replacing its earlier one; other sources' entries stay.
class ProblemList : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SeverityColumn, FileColumn, LineColumn, ColumnColumn, MessageColumn, ColumnCount };
    static constexpr int kSlotRole = Qt::UserRole;

    explicit ProblemList(QObject *parent);

    // `caption` names the document when its problems carry no file (Untitled).
    void setProblems(const QString &source, int slot, const QString &caption, const QList<Problem> &problems);
    void removeDocument(int slot);
    // A document's problems from every source, in the order they came.
    QList<Problem> problemsOf(int slot) const;
    const Problem &problemAt(int row) const { return m_rows[row].problem; }
    int slotAt(int row) const { return m_rows[row].slot; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row
    {
        QString source;
        int slot;
        QString caption;
        Problem problem;
    };
    QList<Row> m_rows;
};
