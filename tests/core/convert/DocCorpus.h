#pragma once

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>

// Real pages and scripts nobody here wrote, for the tests against real
// parsers: Debian's HTML documentation of Apache httpd (apache2-doc) and Git
// (git-doc), and the scripts of jQuery (libjs-jquery), Apache's manual and
// acorn itself; scripts/install-deps.sh installs them.

struct CorpusPage
{
    QString name;
    QString text; // UTF-8 decoded, CR LF made LF as step 1 does
};

inline const QString kCorpusMissing =
    QStringLiteral("the documentation corpus is missing: scripts/install-deps.sh installs apache2-doc and git-doc");

inline const QStringList kCorpusFolders{QStringLiteral("/usr/share/doc/apache2-doc/manual/en"),
                                        QStringLiteral("/usr/share/doc/git-doc")};

// acorn.mjs is a module; the others are classic scripts.
inline const QStringList kCorpusScripts{QStringLiteral("/usr/share/javascript/jquery/jquery.js"),
                                        QStringLiteral("/usr/share/doc/apache2-doc/manual/style/scripts/prettify.js"),
                                        QStringLiteral("/usr/share/nodejs/acorn/dist/acorn.js"),
                                        QStringLiteral("/usr/share/nodejs/acorn/dist/acorn.mjs")};

// Files of one folder with the suffix, in name order, up to `budget` bytes.
inline QStringList corpusFiles(const QString &folder, const QString &suffix, qint64 budget)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*") + suffix}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isSymLink())
            files << info.filePath();
    }
    files.sort();
    QStringList taken;
    for (const QString &file : std::as_const(files)) {
        budget -= QFileInfo(file).size();
        if (budget < 0)
            break;
        taken << file;
    }
    return taken;
}

// The pages of every corpus folder, up to `budget` bytes from each; empty
// when a folder is missing.
inline QList<CorpusPage> documentationPages(qint64 budget = 2'500'000)
{
    QList<CorpusPage> pages;
    for (const QString &folder : kCorpusFolders) {
        const QStringList files = corpusFiles(folder, QStringLiteral(".html"), budget);
        if (files.isEmpty())
            return {};
        for (const QString &file : files) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                return {};
            pages.append({file, QString::fromUtf8(in.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))});
        }
    }
    return pages;
}

inline QString nodeProgram()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    return node.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nodejs")) : node;
}
