// The display ratio from the layer's screen resolution.
#include "widgix/DisplayRatioDlg.h"
#include "mfc/UiDriver.h"

#include <cmath>

double CDisplayRatioDlg::GetDisplayRatio() const { return pf::GetScreenDpi() / 96.0; }

int CDisplayRatioDlg::ScaleByRatio(int width) const { return static_cast<int>(std::lround(width * GetDisplayRatio())); }
