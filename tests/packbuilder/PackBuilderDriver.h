// Drives the pack builder as a user does: the type choice, one program file per component tab, the Pack button.
#pragma once
#include "mfc/FileDialog.h"
#include "mfc/TestDriver.h"
#include "packbuilder/PackFirmware.h"
#include "packbuilder/resource.h"

#include <string>

namespace builder_test {

namespace drv = pf::test;

// The next type choice selects kind, model position and (receivers) size position, then presses OK.
inline void AnswerTypeChoice(int kind, int modelPosition, int sizePosition = 0) {
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [=](CDialog& dialog) {
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_PRODUCT), kind);
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_MODEL), modelPosition);
    if (kind == 1) drv::SelectCombo(drv::Item(dialog, IDC_TYPE_SIZE), sizePosition);
    drv::Click(dialog, IDC_TYPE_OK);
  });
}

inline HWND PageItem(CPackFirmware& builder, int id) { return drv::Item(builder.GetGeneralPage(), id); }

inline int TabCount(CPackFirmware& builder) {
  return static_cast<CTabCtrl*>(builder.GetDlgItem(IDC_PACK_TAB))->GetItemCount();
}

// Selects the tab and loads the file into its component with the version typed in.
inline void LoadComponent(CPackFirmware& builder, int tab, const std::wstring& file, const wchar_t* major = L"1",
                          const wchar_t* minor = L"02") {
  drv::SelectTab(drv::Item(builder, IDC_PACK_TAB), tab);
  drv::AnswerFileDialog(file);
  drv::Click(builder.GetGeneralPage(), IDC_GENERAL_LOAD);
  drv::Type(PageItem(builder, IDC_GENERAL_VERSION_MAJOR), major);
  drv::Type(PageItem(builder, IDC_GENERAL_VERSION_MINOR), minor);
}

inline void TypePackVersion(CPackFirmware& builder, const wchar_t* major, const wchar_t* minor) {
  drv::Type(drv::Item(builder, IDC_PACK_VERSION_MAJOR), major);
  drv::Type(drv::Item(builder, IDC_PACK_VERSION_MINOR), minor);
}

// Presses Pack and saves under path; gives the name the save dialog proposed. The builder's own message box
// comes last.
inline std::wstring PackTo(CPackFirmware& builder, const std::wstring& path) {
  std::wstring proposed;
  drv::AnswerDialog(pf::kFileDialogTemplateId, [&](CDialog& dialog) {
    proposed = drv::Text(drv::Item(dialog, pf::kFileNameEditId));
    ::SetWindowTextW(drv::Item(dialog, pf::kFileNameEditId), path.c_str());
    drv::Click(dialog, IDOK);
  });
  drv::AnswerMessageBox(IDOK);
  drv::Click(builder, IDC_PACK_PACK);
  return proposed;
}

}  // namespace builder_test
