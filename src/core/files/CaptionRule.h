#pragma once

#include <QString>

// An editor's caption and the path it is saved to. A caption that begins
// with "Untitled" (letter case included) marks a never-saved editor; any
// other caption names the file: its path in upper case once it was opened
// or saved. File names are case-sensitive here, so the path as chosen is
// kept beside the caption and Save writes there.
bool isUntitledCaption(const QString &caption);
QString captionForPath(const QString &path);

// Where Save writes: the path as chosen, else the caption itself (a log
// captioned "DiffLog.txt" is saved under that name in the current folder).
QString savePath(const QString &caption, const QString &chosenPath);

// What a tab shows: an Untitled caption as it is, else the file's name as
// it is on disk, not upper-cased; its tool tip gives the whole path (none
// for an Untitled editor).
QString tabCaption(const QString &caption, const QString &chosenPath);
QString tabToolTip(const QString &caption, const QString &chosenPath);
