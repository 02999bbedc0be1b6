#include "frame/frmNotePad.h"
