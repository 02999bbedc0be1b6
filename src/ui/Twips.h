#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Design sizes are in twips: 15 twips are one pixel at 96 dpi. The scale
// follows the screen's logical DPI so windows keep their proportions, times
// the design scale of the widget's window (see fitDesignToCaptions).
int twipsToPixels(int twips, const QWidget *widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget = nullptr);

// Records a control's design place in twips, for fitDesignToCaptions.
void setTwipsPlace(QWidget *control, const QRect &twips);

// Names a control and puts it at its design place, given in twips; the
// scale is that of `window`.
template<typename Control>
Control *place(Control *control, const char *name, const QWidget *window, int left, int top, int width,
               int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(twipsRect(left, top, width, height, window));
    setTwipsPlace(control, QRect(left, top, width, height));
    return control;
}

// Fixes `window` at its design size (in twips), once its controls are
// placed and their fonts set. The design's font is missing on Linux and its
// substitutes are wider, so where a caption needs more room than its
// control has, the window and every placed control grow by one factor, the
// least that shows every caption whole: the design keeps its proportions.
void fitDesignToCaptions(QWidget &window, int width, int height);

// The factor fitDesignToCaptions chose for `window`; 1 until then.
double designScale(const QWidget &window);
