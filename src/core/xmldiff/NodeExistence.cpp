#include "core/xmldiff/NodeExistence.h"

#include "core/xmldiff/ChildIndex.h"

#include <QFile>

#include <future>

namespace {

NodeExistenceResult failed(const XmlLoadError &error)
{
    NodeExistenceResult result;
    result.error = error;
    return result;
}

} // namespace

NodeExistenceResult compareNodeExistence(const QString &path1, const QString &path2, const IgnoreList &ignore)
{
    // A file 1 that will not open is told before file 2 is read.
    QFile file1;
    const XmlReadResult open1 = openXmlFile(path1, file1);
    if (!open1.ok)
        return failed(open1.error);
    QFile file2;
    const XmlReadResult open2 = openXmlFile(path2, file2);
    if (!open2.ok) {
        // File 1's failure, should it have one, still comes first.
        const XmlReadResult read1 = readRootChildren(file1, path1, [](const XmlChildView &) {});
        return failed(read1.ok ? open2.error : read1.error);
    }
    return compareNodeExistence(file1, path1, file2, path2, ignore);
}

// File 2 is indexed on a thread of its own while this one reduces file 1 to
// its keys; then file 1's keys, in order, are looked up. Should no thread
// be had, file 2 is read after file 1.
NodeExistenceResult compareNodeExistence(QIODevice &file1, const QString &path1, QIODevice &file2,
                                         const QString &path2, const IgnoreList &ignore, Reading reading)
{
    NodeExistenceResult result;
    xmldiff::ChildIndex index(ignore, result);
    // Rarely are children shorter than 64 bytes on average; a guess too small
    // only costs the growth it would have spared.
    if (!file2.isSequential())
        index.reserve(file2.size() / 64);
    const auto launch = reading == Reading::Parallel ? std::launch::async | std::launch::deferred : std::launch::deferred;
    auto reading2 = std::async(launch, [&] {
        return readRootChildren(file2, path2, [&index](const XmlChildView &child) { index.add(child); });
    });

    xmldiff::KeyArena keys1;
    xmldiff::KeyBuilder builder;
    const XmlReadResult read1 = readRootChildren(file1, path1, [&](const XmlChildView &child) {
        builder.build(child, ignore);
        keys1.store(builder.bytes());
    });
    const XmlReadResult read2 = reading2.get();
    if (!read1.ok)
        return failed(read1.error);
    if (!read2.ok)
        return failed(read2.error);

    index.finishAdding();
    keys1.forEach([&index](QByteArrayView key) { index.check(key); });
    index.finishChecking();
    result.ok = true;
    return result;
}
