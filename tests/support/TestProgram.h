#pragma once

#include "support/ScriptedUiServices.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"

#include <QMdiArea>
#include <QStringList>

// The program as a test starts it: scripted UI services, then a loaded frame.
// The services come first so that the frame's load already goes through them.
struct TestProgram
{
    ScriptedUiServices ui;
    frmMDI frame;

    TestProgram() { frame.load(); }

    // Loads with `screenFonts` as the fonts the screen offers.
    explicit TestProgram(const QStringList &screenFonts)
    {
        ui.fonts = screenFonts;
        frame.load();
    }

    frmNotePad *editor() const { return frame.ActiveForm(); }
    int editorCount() const { return int(frame.mdiArea->subWindowList().size()); }
};
