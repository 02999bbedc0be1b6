#pragma once

#include "core/xmldiff/XmlRootChildren.h"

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
    // Appends the two lines of one reported child of file 1.
    void addReport(qint64 index, QByteArrayView name);
};
