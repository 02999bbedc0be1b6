#pragma once

#include "ui/UiServices.h"

// The busy cursor for the span of one operation.
class BusyCursor
{
public:
    BusyCursor() { ui().setMousePointer(MousePointer::Hourglass); }
    ~BusyCursor() { ui().setMousePointer(MousePointer::Default); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
