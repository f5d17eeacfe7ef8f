// CTranslate::TranslateDialog: the caption and every control of a dialog from its keys.
#include "trovik/Translate.h"
#include "mfc/Dialog.h"

void CTranslate::TranslateDialog(CDialog* dialog, UINT dialogId, LPCWSTR prefix) const {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  CString base;
  base.Format(L"%sIDD%u", prefix ? prefix : L"", dialogId);
  CString text;
  if (Lookup(base + L"_Title", text)) dialog->SetWindowText(text);
  for (CWnd* child = dialog->GetWindow(GW_CHILD); child; child = child->GetNextWindow(GW_HWNDNEXT)) {
    const int id = child->GetDlgCtrlID();
    if (id == 0 || id == IDC_STATIC || static_cast<UINT>(id) == 0xFFFFu) continue;
    CString key;
    key.Format(L"%s_%d", base, id);
    if (Lookup(key, text)) child->SetWindowText(text);
  }
}
