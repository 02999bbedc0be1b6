#pragma once

#include <QStringView>

// Elements HTML writes without an end tag, in any case: the void elements,
// and the obsolete ones its parser treats alike (basefont, frame, param, …).
bool isVoidElement(QStringView name);
