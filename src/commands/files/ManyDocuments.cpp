#include "commands/files/ManyDocuments.h"

#include "commands/files/FileCommands.h"
#include "core/files/CaptionRule.h"
#include "host/Editor.h"
#include "host/Host.h"

void SaveAllCommand(Host &host)
{
    Editor *active = host.ActiveForm();
    for (Editor *editor : host.openEditors()) {
        if (!host.isModified(*editor))
            continue;
        // The name asked for is that of the text in front.
        if (isUntitledCaption(editor->Caption()))
            host.activateEditor(editor);
        SaveCommand(host, *editor);
    }
    if (active && host.openEditors().contains(active) && host.ActiveForm() != active)
        host.activateEditor(active);
}

void CloseAllCommand(Host &host)
{
    for (Editor *editor : host.openEditors()) {
        // The question is about the text in front.
        if (host.isModified(*editor))
            host.activateEditor(editor);
        editor->requestClose();
        // A closed editor leaves the list at once; its window goes later.
        if (host.openEditors().contains(editor))
            return;
    }
}
