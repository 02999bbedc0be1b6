/*
 * Keeps the one installed services object; ui() asserts in debug builds that it was set.
 */
#include "ui/UiServices.h"

#include <QtGlobal>

namespace {
UiServices *g_services = nullptr;
}

UiServices &ui()
{
    Q_ASSERT_X(g_services, "ui()", "no UI services installed");
    return *g_services;
}

void setUiServices(UiServices *services)
{
    g_services = services;
}
