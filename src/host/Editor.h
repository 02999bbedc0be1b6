#pragma once

#include "core/files/FileStamp.h"
#include "core/files/TextEncoding.h"
#include "core/files/UndecodableBytes.h"

#include <QList>
#include <QString>

class QMenu;
class TextBox;

// An editor as commands see it: one document in its text box, the file it
// belongs to, and its window's caption and close. The frame's editor windows
// implement it; no command knows their class.
class Editor
{
public:
    virtual ~Editor() = default;
    Editor(const Editor &) = delete;
    Editor &operator=(const Editor &) = delete;

    // The slot number as decimal text.
    QString Tag;
    int slot() const { return Tag.toInt(); }

    // The file's path as chosen; the caption shows it in upper case, but file
    // names are case-sensitive here. Empty for a never-saved editor.
    QString FilePath;
    // The encoding the text was read in and is saved in.
    DocumentEncoding Encoding;
    // The file's bytes that encoding could not read into the text (after
    // Reopen with Encoding): a save over the file asks first.
    UndecodableBytes Undecodable;
    // The file as this editor last read or wrote it: a save over anything
    // else asks first.
    FileStamp DiskStamp;
    // The file as it was when another program's change to it was last asked
    // or told about: the same change is not brought up twice.
    FileStamp NoticedStamp;

    TextBox *Text1 = nullptr;

    // Its menus, in menu-bar order: commands keep lists such as the recent
    // files up to date in them.
    virtual QList<QMenu *> menus() const = 0;

    virtual QString Caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;

    // Closes the editor as its close box does: a modified text is asked about first.
    virtual void requestClose() = 0;
    // Closes the editor after its close request already ran and approved.
    virtual void unload() = 0;

protected:
    Editor() = default;
};
