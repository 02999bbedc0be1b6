#pragma once

#include "xmldiff/XmlRootChildren.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The attribute base names whose values the comparison does not compare,
// in the dialog's syntax: names separated by ";". Blanks around a name are
// dropped (a base name never holds one), empty names are skipped.
class IgnoreList
{
public:
    static QString defaultText() { return QStringLiteral("id;objid"); }

    IgnoreList();
    explicit IgnoreList(QStringView text);

    bool contains(QByteArrayView baseName) const;
    const QList<QByteArray> &names() const { return m_names; }

private:
    QList<QByteArray> m_names; // UTF-8
};

struct NodeExistenceResult
{
    bool ok = false;
    XmlLoadError error; // when not ok: the file that failed first, file 1 before file 2
    QByteArray log;     // UTF-8: per report "child " index CR LF, node name CR LF
    qint64 reported = 0;

    QString logText() const { return QString::fromUtf8(log); }
};

// Lists every root child of file 1 for which the root of file 2 has no equal
// child: same node name, same number of attributes, and as many pairs of
// attributes (one of each child) with equal base names and equal values, or
// an ignored base name, as the child of file 1 has attributes.
//
// Runs in time near-linear in the size of the files and keeps only file 2's
// root children in memory, never a tree.
NodeExistenceResult compareNodeExistence(const QString &path1, const QString &path2,
                                         const IgnoreList &ignore = IgnoreList());

// The same comparison as a plain loop over every pair of children: quadratic,
// and the reference the fast comparison is checked against.
NodeExistenceResult compareNodeExistenceNaive(const QString &path1, const QString &path2,
                                              const IgnoreList &ignore = IgnoreList());
