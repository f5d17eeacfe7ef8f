// Result codes are constants; this unit anchors the core object library.
#include "ErrorCodes.h"
