#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Design sizes are in twips: 15 twips are one pixel at 96 dpi. The scale
// follows the screen's logical DPI so windows keep their proportions.
int twipsToPixels(int twips, const QWidget *widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget = nullptr);

// Names a control and puts it at its design place, given in twips; the
// scale is that of `window`.
template<typename Control>
Control *place(Control *control, const char *name, const QWidget *window, int left, int top, int width,
               int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(twipsRect(left, top, width, height, window));
    return control;
}
