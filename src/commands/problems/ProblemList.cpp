/*
 * Keeps a flat table of problem rows, each tagged with the source that reported it, the document
 * slot and the document's caption, and serves them through Qt's table model interface. setProblems
 * replaces one source's rows for one slot and inserts the new ones right after that slot's last
 * remaining row, so a document's rows stay together. removeDocument drops all of a slot's rows.
 * Both reset the whole model, so every attached view re-reads every row.
 */
#include "commands/problems/ProblemList.h"

#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QApplication>

ProblemList::ProblemList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ProblemList::setProblems(const QString &source, int slot, const QString &caption, const QList<Problem> &problems)
{
    beginResetModel();
    m_rows.removeIf([&](const Row &row) { return row.slot == slot && row.source == source; });
    // A document's entries stay together, in the order documents first had any.
    qsizetype at = m_rows.size();
    // Scans back from the end for the slot's last row. For example, with rows [A checks, A checks,
    // B checks], setting a language server's list for A gives at = 2 and [A, A, A server, B]. A
    // slot with no rows left keeps at at the end.
    for (qsizetype i = m_rows.size(); i > 0; --i) {
        if (m_rows[i - 1].slot == slot) {
            at = i;
            break;
        }
    }
    for (const Problem &problem : problems)
        m_rows.insert(at++, {source, slot, caption, problem});
    endResetModel();
}

void ProblemList::removeDocument(int slot)
{
    beginResetModel();
    m_rows.removeIf([slot](const Row &row) { return row.slot == slot; });
    endResetModel();
}

QList<Problem> ProblemList::problemsOf(int slot) const
{
    QList<Problem> problems;
    for (const Row &row : m_rows) {
        if (row.slot == slot)
            problems.append(row.problem);
    }
    return problems;
}

int ProblemList::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProblemList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[index.row()];
    const Problem &problem = row.problem;
    // The slot role is answered for every column, before the column checks below.
    if (role == kSlotRole)
        return row.slot;
    if (role == Qt::DecorationRole && index.column() == SeverityColumn) {
        static const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                                       QStyle::SP_MessageBoxInformation};
        // The severity value indexes this array directly: 0 gives the critical icon, 1 the warning
        // icon and 2 the information icon.
        return QApplication::style()->standardIcon(icons[problem.severity]);
    }
    if (role == Qt::ToolTipRole && index.column() == FileColumn)
        return problem.file.isEmpty() ? row.caption : problem.file;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case SeverityColumn:
        return severityName(problem.severity);
    case FileColumn:
        // Shows only the file name; the tool tip above gives the full path, and the caption stands
        // in when the problem has no file.
        return problem.file.isEmpty() ? row.caption : QFileInfo(problem.file).fileName();
    case LineColumn:
        return problem.line;
    case ColumnColumn:
        return problem.column;
    case MessageColumn:
        return problem.message;
    default:
        return QVariant();
    }
}

QVariant ProblemList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const titles[] = {"Severity", "File", "Line", "Column", "Message"};
    // A section outside the five titles gets an empty QVariant.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}
