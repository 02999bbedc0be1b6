#pragma once

#include <QLatin1String>
#include <QString>

// A control with the object name tests and scripts find it by, and a tool
// tip when it has one.
template <typename Control>
Control *named(Control *control, const char *name, const QString &toolTip = QString())
{
    control->setObjectName(QLatin1String(name));
    if (!toolTip.isEmpty())
        control->setToolTip(toolTip);
    return control;
}
