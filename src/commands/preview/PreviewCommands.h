#pragma once

#include "host/Command.h"

// View › Live Preview.
CommandSet previewCommandSet();
