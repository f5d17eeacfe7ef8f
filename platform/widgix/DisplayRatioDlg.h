// CDisplayRatioDlg: a dialog base that knows the display ratio (1.0 at 96 dpi), the scale of column widths.
#pragma once
#include "mfc/Dialog.h"

class CDisplayRatioDlg : public CDialog {
 public:
  CDisplayRatioDlg() = default;
  explicit CDisplayRatioDlg(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

  // Screen dots per inch over 96.
  double GetDisplayRatio() const;
  // width times the ratio, rounded half away from zero.
  int ScaleByRatio(int width) const;
};
