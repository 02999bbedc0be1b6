#pragma once

#include <QWidget>

// Shows a modeless window, or brings it to the front when it is shown already.
inline void showAndActivate(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// Shows a modeless tool window in front, or brings it there, leaving the
// keyboard where it is: after a toolbar button, typing goes on in the
// document. A click into the window gives it the keyboard.
inline void showWithoutFocus(QWidget &window)
{
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    window.raise();
}
