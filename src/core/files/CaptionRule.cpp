/*
 * Maps paths to upper-case captions and marks captions beginning "Untitled" as never saved. Save
 * path, tab text and tool tip use the chosen path, falling back to the caption.
 */
#include "core/files/CaptionRule.h"

#include <QFileInfo>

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

QString tabCaption(const QString &caption, const QString &chosenPath)
{
    return isUntitledCaption(caption) ? caption : QFileInfo(savePath(caption, chosenPath)).fileName();
}

QString tabToolTip(const QString &caption, const QString &chosenPath)
{
    return isUntitledCaption(caption) ? QString() : QFileInfo(savePath(caption, chosenPath)).absoluteFilePath();
}
