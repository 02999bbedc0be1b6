/*
 * Parses the ignore list and records the children of file 1 that are reported.
 */
#include "core/xmldiff/NodeExistenceResult.h"

IgnoreList::IgnoreList()
    : IgnoreList(defaultText())
{
}

IgnoreList::IgnoreList(QStringView text)
{
    // Splits on ';', trims each name and drops empty ones, so " id ; ;objid" yields id and objid.
    for (QStringView name : text.tokenize(u';')) {
        name = name.trimmed();
        if (!name.isEmpty())
            m_names.append(name.toUtf8());
    }
}

bool IgnoreList::contains(QByteArrayView baseName) const
{
    for (const QByteArray &name : m_names) {
        if (QByteArrayView(name) == baseName)
            return true;
    }
    return false;
}

void NodeExistenceResult::addReport(qint64 index, QByteArrayView name)
{
    log.append("child ");
    log.append(QByteArray::number(index));
    log.append("\r\n");
    log.append(name);
    log.append("\r\n");
    ++reported;
}
