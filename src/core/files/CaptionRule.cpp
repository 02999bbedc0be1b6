#include "core/files/CaptionRule.h"

bool isUntitledCaption(const QString &caption)
{
    return caption.startsWith(QStringLiteral("Untitled"), Qt::CaseSensitive);
}

QString captionForPath(const QString &path)
{
    return path.toUpper();
}

QString savePath(const QString &caption, const QString &chosenPath)
{
    return chosenPath.isEmpty() ? caption : chosenPath;
}
