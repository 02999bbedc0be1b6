/*
 * Keeps the Find Results as a flat list of rows, each a match or a note on a file, and serves them
 * to a view as a four-column table. A run starts with clear, which also sets the folder that paths
 * are shown relative to. It then grows the list through addOutcomes and addNote, which both go
 * through append, so the view is told of rows inserted at the end rather than of a reset.
 */
#include "commands/editing/FindResultsModel.h"

#include <QDir>
#include <QTextDocument>

void FindResultsModel::clear(const QString &folder)
{
    // A reset rather than row removals, since every row goes and the new folder changes how every
    // File cell reads.
    beginResetModel();
    m_rows.clear();
    m_folder = folder;
    endResetModel();
}

void FindResultsModel::append(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    // New rows take positions size to size + n - 1: with 3 rows held and 2 added, rows 3 and 4 are
    // announced. The empty check above keeps last from falling below first.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

void FindResultsModel::addOutcomes(const QList<FileOutcome> &outcomes)
{
    QList<Row> rows;
    for (const FileOutcome &outcome : outcomes) {
        // A file that failed or was given up on yields one note row carrying its error, and none
        // of its matches.
        if (outcome.status == FileOutcome::Failed || outcome.status == FileOutcome::GaveUp) {
            rows << Row{outcome.path, FileMatch(), outcome.error};
            continue;
        }
        for (const FileMatch &match : outcome.matches)
            rows << Row{outcome.path, match, QString()};
        // When more matches were counted than listed, one note row says how many are left out: 12
        // counted and 10 listed gives "2 more not listed".
        if (outcome.matchCount > outcome.matches.size()) {
            rows << Row{outcome.path, FileMatch(),
                        QStringLiteral("%1 more not listed").arg(outcome.matchCount - outcome.matches.size())};
        }
    }
    append(rows);
}

void FindResultsModel::addNote(const QString &path, const QString &note)
{
    append({Row{path, FileMatch(), note}});
}

int FindResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FindResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[index.row()];
    if (role == Qt::ToolTipRole && index.column() == File)
        // Tool tips guess rich text: a path with tags or runs of blanks is
        // handed over as its own HTML.
        return Qt::convertFromPlainText(QDir::toNativeSeparators(row.path), Qt::WhiteSpacePre);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case File: {
        const QString relative = m_folder.isEmpty() ? row.path : QDir(m_folder).relativeFilePath(row.path);
        // A path outside the folder comes back from relativeFilePath starting with "..", so the
        // full path is shown instead.
        return QDir::toNativeSeparators(relative.startsWith(QLatin1String("..")) ? row.path : relative);
    }
    case Line:
        return row.match.line > 0 ? QVariant(row.match.line) : QVariant();
    case Column:
        return row.match.line > 0 ? QVariant(row.match.column) : QVariant();
    case Text:
        return row.note.isEmpty() ? row.match.lineText : row.note;
    default:
        return QVariant();
    }
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case File:
        return QStringLiteral("File");
    case Line:
        return QStringLiteral("Line");
    case Column:
        return QStringLiteral("Column");
    case Text:
        return QStringLiteral("Text");
    default:
        return QVariant();
    }
}
