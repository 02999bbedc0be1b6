#pragma once

#include <QRect>

class QWidget;

// Design sizes are in twips: 15 twips are one pixel at 96 dpi. The scale
// follows the screen's logical DPI so windows keep their proportions.
int twipsToPixels(int twips, const QWidget *widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget = nullptr);
