#pragma once

#include "core/editing/FileSearch.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of the Find Results: one a match (file, line, column, the
// line's text), or a note on a file that was not searched or changed.
class FindResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Columns { File, Line, Column, Text, ColumnCount };

    struct Row
    {
        QString path;
        FileMatch match; // line 0 for a note
        QString note;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Paths show relative to `folder` when they are below it.
    void clear(const QString &folder = QString());
    // The matches of each outcome, or its failure as a note.
    void addOutcomes(const QList<FileOutcome> &outcomes);
    void addNote(const QString &path, const QString &note);

    const Row &row(int index) const { return m_rows[index]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void append(const QList<Row> &rows);

    QList<Row> m_rows;
    QString m_folder;
};
