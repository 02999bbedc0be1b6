#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Whole-file reads and writes for tests. QtCore only, so that tests of the
// widget-free code can use them too.

// The file's bytes. A file that cannot be read gives a text naming the file
// and the reason instead: no expected content matches it, and a failed
// comparison shows why.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toLocal8Bit() + ": " + file.errorString().toLocal8Bit() + '>';
    return file.readAll();
}

// Makes `bytes` the whole content of the file and returns its path. A test
// cannot go on without its input, so a failed write stops the test program
// with the file and the reason.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}
