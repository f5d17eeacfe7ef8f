// The fiber error-rate dialog: one row per port of the model, read from the transceiver's counter block.
#include "devices/fiber/DlgFiberNetErrorRate.h"

#include "core/LibTranslate.h"
#include "devices/fiber/resource.h"
#include "mfc/Dialog.h"

#include <cstring>

namespace {

struct SRateModel {
  int model;
  const wchar_t* caption;
  int ports;
};
constexpr SRateModel kModels[] = {
    {1, L"IDS_IDD28012_DrumoMoxVay_FIBER_ERROR_RATE", 10},
    {2, L"IDS_IDD28012_DrumoLat_FIBER_ERROR_RATE", 16},
    {3, L"IDS_IDD28012_DrumoFen_FIBER_ERROR_RATE", 5},
    {4, L"IDS_IDD28012_DrumoMoxkorZam_FIBER_ERROR_RATE", 2},
    {5, L"IDS_IDD28012_DrumoMoxkor_FIBER_ERROR_RATE", 10},
    {6, L"IDS_IDD28012_DrumoFenSel_FIBER_ERROR_RATE", 5},
    {7, L"IDS_IDD28012_DrumoMoxkorZamTor_FIBER_ERROR_RATE", 4},
    {8, L"IDS_IDD28012_Quesa_FIBER_ERROR_RATE", 4},
};

const SRateModel* ModelOf(int model) {
  for (const SRateModel& m : kModels)
    if (m.model == model) return &m;
  return nullptr;
}

const pf::DialogTemplateRegistration kTemplate{{
    IDD_FIBER_ERROR_RATE, L"光纤误码率", 580, 220, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {pf::Ctl::Static, IDC_FIBER_RATE_CAPTION, L"", 4, 4, 572, 10},
        {pf::Ctl::ListCtrl, IDC_FIBER_RATE_LIST, L"", 4, 18, 572, 198, LVS_REPORT | WS_BORDER | WS_TABSTOP},
    },
}};

CString Counted(uint32_t v) {
  CString text;
  text.Format(L"%u", v);
  return text;
}

}  // namespace

CDlgFiberNetErrorRate::CDlgFiberNetErrorRate(int model, const BYTE* counters, int row, CWnd* parent)
    : CDisplayRatioDlg(IDD_FIBER_ERROR_RATE, parent), m_nModel(model), m_nRow(row) {
  if (counters) std::memcpy(m_Counters.data(), counters, m_Counters.size());
}

int CDlgFiberNetErrorRate::PortCount(int model) {
  const SRateModel* m = ModelOf(model);
  return m ? m->ports : 0;
}

BOOL CDlgFiberNetErrorRate::OnInitDialog() {
  CDisplayRatioDlg::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_FIBER_ERROR_RATE, L"Tavrek_");
  m_List.SubclassDlgItem(IDC_FIBER_RATE_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  const wchar_t* columns[] = {L"IDS_IDD28012_PortIndex",      L"IDS_IDD28012_DownNetPackNumber",
                              L"IDS_IDD28012_DownErrorNumber", L"IDS_IDD28012_DownErrorRate",
                              L"IDS_IDD28012_UpNetPackNumber", L"IDS_IDD28012_UpErrorNumber",
                              L"IDS_IDD28012_UpErrorRate"};
  for (int c = 0; c < 7; ++c)
    m_List.InsertColumn(c, g_LibTranslate.TranslateString(columns[c]), LVCFMT_LEFT, ScaleByRatio(c == 0 ? 100 : 120));
  m_List.SetColumnWidth(6, LVSCW_AUTOSIZE_USEHEADER);
  const SRateModel* model = ModelOf(m_nModel);
  if (model) SetDlgItemText(IDC_FIBER_RATE_CAPTION, g_LibTranslate.TranslateString(model->caption));
  const BYTE* block = m_Counters.data();
  for (int p = 1; model && p <= model->ports; ++p) {
    const uint32_t down = FiberCounter(block, 8 * p), downErr = FiberCounter(block, 8 * p + 4);
    const uint32_t up = FiberCounter(block, 128 + 8 * p), upErr = FiberCounter(block, 132 + 8 * p);
    const int row = m_List.InsertItem(p - 1, Counted(static_cast<uint32_t>(p)));
    m_List.SetItemText(row, 1, Counted(down));
    m_List.SetItemText(row, 2, Counted(downErr));
    m_List.SetItemText(row, 3, FiberErrorRateText(down, downErr));
    m_List.SetItemText(row, 4, Counted(up));
    m_List.SetItemText(row, 5, Counted(upErr));
    m_List.SetItemText(row, 6, FiberErrorRateText(up, upErr));
  }
  return TRUE;
}
