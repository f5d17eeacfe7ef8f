// CFileDialog: the layer's open/save dialog with a folder list, a file-name field, a filter combo and the OFN checks.
#pragma once
#include "mfc/Dialog.h"

#include <string>
#include <vector>

namespace pf {

constexpr UINT kFileDialogTemplateId = 0xF101;
constexpr int kFileFolderId = 0xF120;    // static: the folder shown
constexpr int kFileListId = 0xF121;      // list box: sub-folders ("[name]", "[..]") then matching files
constexpr int kFileNameEditId = 0xF122;  // edit: the name typed
constexpr int kFileFilterId = 0xF123;    // combo: the filters
constexpr int kFileReadOnlyId = 0xF124;  // check box: open read-only (hidden with OFN_HIDEREADONLY)

struct FileFilter {
  std::wstring description;
  std::vector<std::wstring> patterns;  // "*.hex", "*.*"
};
// "desc|pattern;pattern|desc|pattern||" into its filters; a trailing description without patterns is dropped.
std::vector<FileFilter> ParseFileFilter(const wchar_t* filter);
// Case-insensitive wildcard match of a file name (* and ?).
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);
// Forgets the folders file dialogs of this run last used (tests, between cases).
void ForgetFileDialogFolders();

}  // namespace pf

struct OPENFILENAMEW {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;  // 1-based
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;
};
using OPENFILENAME = OPENFILENAMEW;

class CFileDialog : public CDialog {
 public:
  CFileDialog(BOOL openFileDialog, LPCWSTR defExt = nullptr, LPCWSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, CWnd* parent = nullptr,
              DWORD size = 0, BOOL vistaStyle = TRUE);

  INT_PTR DoModal() override;
  CString GetPathName() const { return m_pathName; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return m_readOnly; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  OPENFILENAME m_ofn;

 private:
  void Navigate(const std::string& fsFolder);
  void FillList();
  std::vector<std::wstring> CurrentPatterns() const;
  std::wstring Purpose() const;
  bool Confirm(const CString& text, UINT style);

  bool m_open;
  CString m_defExt;
  CString m_initialName;
  std::vector<pf::FileFilter> m_filters;
  std::string m_folder;  // file-system form
  CString m_pathName;
  BOOL m_readOnly = FALSE;
};
