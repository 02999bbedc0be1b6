#pragma once

#include "core/xmldiff/NodeExistenceResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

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

