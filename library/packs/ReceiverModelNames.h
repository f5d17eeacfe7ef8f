// Receiving-card names for the card list and version texts: model, program version and hardware suffix.
#pragma once
#include "win32/WinTypes.h"

#include <string>

// The model name of the type, " major.minor" (the minor with two digits unless it is 0) and the hardware
// suffix; cut to the 29 characters the card list holds.
std::string GetReceiverModelName(BYTE type, BYTE versionMajor, BYTE versionMinor, int sizeCode, bool plusVariant);
// The hardware revision that the type and size code name, such as " (V6.0)"; empty when there is none.
std::string GetReceiverVersionSuffix(BYTE type, int sizeCode);
