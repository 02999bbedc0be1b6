#pragma once

#include <QWidget>

// Shows a modeless window, or brings it to the front when it is shown already.
inline void showAndActivate(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
