#pragma once

#include "core/xmldiff/XmlRootChildren.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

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
    // Appends the two lines of one reported child of file 1.
    void addReport(qint64 index, QByteArrayView name);
};

// Lists every root child of file 1 for which the root of file 2 has no equal
// child: same node name, same number of attributes, and as many pairs of
// attributes (one of each child) with equal base names and equal values, or
// an ignored base name, as the child of file 1 has attributes.
//
// Runs in time near-linear in the size of the files, reads both at the same
// time on two threads, and keeps only the root children reduced to what
// decides equality in memory, never a tree. Each file is opened once and
// read once, front to back, so either may be a pipe. When both fail, file
// 1's failure is the one told, as if it had been read first.
NodeExistenceResult compareNodeExistence(const QString &path1, const QString &path2,
                                         const IgnoreList &ignore = IgnoreList());

// The same on two devices open for reading; the paths name them in errors.
// Sequential reads file 2 after file 1 on the calling thread, as when no
// thread can be had: the fuzzer's fixed-seed runs need one thread, since two
// race on its coverage counters.
enum class Reading { Parallel, Sequential };
NodeExistenceResult compareNodeExistence(QIODevice &file1, const QString &path1, QIODevice &file2,
                                         const QString &path2, const IgnoreList &ignore = IgnoreList(),
                                         Reading reading = Reading::Parallel);

