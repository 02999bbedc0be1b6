#pragma once

#include <QFont>

// The windows' design font: "MS Sans Serif", 8.25 points. Where it is
// missing, a sans serif of similar width keeps the captions inside the
// places their windows were laid out for.
QFont designFont(bool bold = false);
