#include "frame/frmMDI.h"
