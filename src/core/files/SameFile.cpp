/*
 * Gives a path's canonical form, else its absolute path.
 */
#include "core/files/SameFile.h"

#include <QFileInfo>

QString sameFileKey(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}
