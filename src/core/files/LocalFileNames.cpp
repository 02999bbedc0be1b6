/*
 * Decodes a command-line file name, with an error unless re-encoding returns the same bytes.
 */
#include "core/files/LocalFileNames.h"

#include <QFile>

LocalFileName decodeLocalFileName(const QByteArray &bytes)
{
    LocalFileName name{QFile::decodeName(bytes), QString()};
    if (QFile::encodeName(name.path) != bytes)
        name.error = QStringLiteral("The file name \"%1\" is not valid in the system's encoding.").arg(name.path);
    return name;
}
