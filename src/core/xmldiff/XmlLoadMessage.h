#pragma once

#include "core/xmldiff/XmlRootChildren.h"

// The message the differ shows when a file cannot be loaded: the file, the
// reason and, where the failure has a place in the text, its line and
// column, as far as they are known.
QString loadFailureMessage(const XmlLoadError &error);
