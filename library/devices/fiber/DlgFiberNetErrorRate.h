// CDlgFiberNetErrorRate (dialog 28012): the per-port down and up counters and error rates of one transceiver.
#pragma once
#include "devices/fiber/FiberManagement.h"
#include "mfc/Controls.h"
#include "widgix/DisplayRatioDlg.h"

class CDlgFiberNetErrorRate : public CDisplayRatioDlg {
 public:
  CDlgFiberNetErrorRate(int model, const BYTE* counters, int row, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // The number of port rows of a model (0 for an unknown one).
  static int PortCount(int model);

 private:
  CListCtrl m_List;
  int m_nModel;
  std::array<BYTE, kFiberCounterBlockSize> m_Counters{};
  int m_nRow;
};
