// The pack type choice: kind and model combos from the kind table, receiver types and sizes from the pack-info table.
#include "packbuilder/PackTypeSel.h"

#include "core/LibTranslate.h"
#include "packbuilder/PackKinds.h"
#include "packbuilder/resource.h"

BEGIN_MESSAGE_MAP(CPackTypeSel, CDialog)
  ON_BN_CLICKED(IDC_TYPE_OK, &CPackTypeSel::OnBnClickedOk)
  ON_BN_CLICKED(IDC_TYPE_CANCEL, &CPackTypeSel::OnBnClickedCancel)
  ON_CBN_SELCHANGE(IDC_TYPE_PRODUCT, &CPackTypeSel::OnCbnSelchangeProduct)
  ON_CBN_SELCHANGE(IDC_TYPE_MODEL, &CPackTypeSel::OnCbnSelchangeModel)
END_MESSAGE_MAP()

CPackTypeSel::CPackTypeSel(CWnd* parent) : CDialog(IDD_PACK_TYPE_SEL, parent) {}

BOOL CPackTypeSel::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_PACK_TYPE_SEL, L"Tavrek_");
  m_Product.SubclassDlgItem(IDC_TYPE_PRODUCT, this);
  m_Model.SubclassDlgItem(IDC_TYPE_MODEL, this);
  m_Size.SubclassDlgItem(IDC_TYPE_SIZE, this);
  for (int kind = 0; kind < kPackKindCount; ++kind)
    m_Product.AddString(g_LibTranslate.TranslateString(PackKind(kind)->productKey));
  m_Product.SetCurSel(0);
  m_nShownKind = 0;
  FillModels(0);
  m_Model.SetCurSel(0);
  RECT model{}, size{};
  m_Model.GetWindowRect(&model);
  m_Size.GetWindowRect(&size);
  m_nSizeRowHeight = size.bottom - model.bottom;
  return TRUE;
}

void CPackTypeSel::FillModels(int kind) {
  for (const SPackModelChoice& choice : PackKind(kind)->models) m_Model.AddString(choice.name);
}

void CPackTypeSel::OnCbnSelchangeProduct() {
  const int kind = m_Product.GetCurSel();
  if (kind == m_nShownKind || !PackKind(kind)) return;
  m_Size.ResetContent();
  m_Model.ResetContent();
  if (kind == kReceiverKind) {
    // A file read in part offers the types it gave, as the receiver packs use them; a missing file offers none.
    m_PackInfo = CRcvPackInfoTable();
    m_PackInfo.Load();
    bool first = true;
    for (int i = 0; i < m_PackInfo.GetCount(); ++i) {
      BYTE type = 0;
      CString name;
      if (m_PackInfo.GetTypeAt(i, &type) < 0 || m_PackInfo.GetName(type, &name) < 0) continue;
      m_Model.AddString(name);
      if (first) m_byModel = type;
      first = false;
    }
    if (!first) FillSizeCombo();
  } else {
    FillModels(kind);
  }
  m_Model.SetCurSel(0);
  m_nShownKind = kind;
  ShowSizeRow(kind == kReceiverKind);
}

void CPackTypeSel::OnCbnSelchangeModel() {
  if (m_nShownKind != kReceiverKind) return;
  BYTE type = 0;
  const int at = m_Model.GetCurSel();
  if (at < 0 || m_PackInfo.GetTypeAt(at, &type) < 0) return;
  m_byModel = type;
  FillSizeCombo();
}

void CPackTypeSel::FillSizeCombo() {
  m_Size.ResetContent();
  int count = 0;
  if (m_PackInfo.GetLengthCount(m_byModel, &count) < 0) count = 0;
  // Combo positions are length indexes, so the list runs over 0 to count - 1, unsorted.
  for (int i = 0; i < count; ++i) {
    CString text;
    if (m_PackInfo.GetLengthText(m_byModel, i, &text) >= 0) m_Size.AddString(text);
  }
  m_Size.SetCurSel(0);
}

void CPackTypeSel::MoveBy(int id, int dy) {
  CWnd* item = GetDlgItem(id);
  if (!item) return;
  RECT r{};
  item->GetWindowRect(&r);
  ScreenToClient(&r);
  item->MoveWindow(r.left, r.top + dy, r.right - r.left, r.bottom - r.top);
}

void CPackTypeSel::ShowSizeRow(bool show) {
  if (show == m_bSizeRowShown) return;
  m_bSizeRowShown = show;
  for (int id : {IDC_TYPE_SIZE_LABEL, IDC_TYPE_SIZE})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
  const int dy = show ? m_nSizeRowHeight : -m_nSizeRowHeight;
  RECT r{};
  GetWindowRect(&r);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top + dy);
  MoveBy(IDC_TYPE_OK, dy);
  MoveBy(IDC_TYPE_CANCEL, dy);
}

void CPackTypeSel::OnOK() { OnBnClickedOk(); }

void CPackTypeSel::OnCancel() { EndDialog(0); }

void CPackTypeSel::OnBnClickedCancel() { EndDialog(0); }

void CPackTypeSel::OnBnClickedOk() {
  const int kind = m_Product.GetCurSel();
  const SPackKind* row = PackKind(kind);
  if (!row) return;
  m_nProductKind = kind;
  const int at = m_Model.GetCurSel();
  if (kind == kReceiverKind) {
    BYTE type = 0;
    if (at >= 0 && m_PackInfo.GetTypeAt(at, &type) >= 0) {
      m_byModel = type;
      WORD kb = 0, extra = 0;
      if (m_PackInfo.GetLength(type, m_Size.GetCurSel(), &kb, &extra) >= 0) {
        m_wSizeKB = kb;
        m_wSizeExtra = extra;
      }
    }
  } else if (row->models.size() == 1) {
    m_byModel = row->models[0].model;
  } else if (at >= 0 && static_cast<size_t>(at) < row->models.size()) {
    m_byModel = row->models[static_cast<size_t>(at)].model;
  }
  EndDialog(IDOK);
}
