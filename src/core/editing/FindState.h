#pragma once

#include <QString>

// The find state shared by all editors for the whole run.
struct FindState
{
    QString gSearchText;       // the text searched for
    int gSearchMatchCase = 0;  // non-zero: letter case must match (the check box's 1 or 0)
    int gSearchDirection = 0;  // 1 down, 0 up; start-up sets it to 1
    int gLastMatchStart = 0;   // SelStart as it stood after the last search
    bool gNewSearch = false;   // set when the dialog's text changes or Find opens it
};
