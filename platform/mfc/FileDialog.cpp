// The layer's file dialog: browsing a folder, filtering by pattern and checking the chosen path by the OFN flags.
#include "mfc/FileDialog.h"
#include "mfc/Controls.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/UiDriver.h"
#include "mfc/WinApp.h"
#include "win32/Module.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace pf {

std::vector<FileFilter> ParseFileFilter(const wchar_t* filter) {
  std::vector<FileFilter> out;
  if (!filter) return out;
  std::vector<std::wstring> parts;
  std::wstring cur;
  for (const wchar_t* p = filter; *p; ++p) {
    if (*p == L'|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "||"
    FileFilter f;
    f.description = parts[i];
    std::wstring pat;
    for (wchar_t c : parts[i + 1] + L";") {
      if (c == L';') {
        pat.erase(0, pat.find_first_not_of(L' '));
        pat.erase(pat.find_last_not_of(L' ') + 1);
        if (!pat.empty()) f.patterns.push_back(pat);
        pat.clear();
      } else {
        pat += c;
      }
    }
    if (!f.patterns.empty()) out.push_back(std::move(f));
  }
  return out;
}

bool MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
  // "*.*" matches every name, with or without a dot, as users expect.
  if (pattern == L"*.*" || pattern == L"*") return true;
  size_t n = 0, p = 0, star = std::wstring::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || std::towlower(pattern[p]) == std::towlower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      mark = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace pf

namespace {

pf::DialogTemplate FileTemplate(bool open) {
  pf::DialogTemplate t;
  t.id = pf::kFileDialogTemplateId;
  t.caption = open ? pf::UiText(L"Open", L"打开") : pf::UiText(L"Save As", L"另存为");
  t.cx = 300;
  t.cy = 200;
  t.controls = {
      {pf::Ctl::Static, pf::kFileFolderId, L"", 7, 7, 286, 10},
      {pf::Ctl::ListBox, pf::kFileListId, L"", 7, 20, 286, 110},
      {pf::Ctl::Static, IDC_STATIC, pf::UiText(L"File name:", L"文件名:"), 7, 138, 60, 10},
      {pf::Ctl::Edit, pf::kFileNameEditId, L"", 70, 136, 170, 13},
      {pf::Ctl::Static, IDC_STATIC, pf::UiText(L"Files of type:", L"文件类型:"), 7, 156, 60, 10},
      {pf::Ctl::ComboBox, pf::kFileFilterId, L"", 70, 154, 170, 80},
      {pf::Ctl::CheckBox, pf::kFileReadOnlyId, pf::UiText(L"Open as read-only", L"以只读方式打开"), 70, 172, 120, 10},
      {pf::Ctl::DefPushButton, IDOK, open ? pf::UiText(L"Open", L"打开") : pf::UiText(L"Save", L"保存"), 246, 135, 47, 14},
      {pf::Ctl::PushButton, IDCANCEL, pf::UiText(L"Cancel", L"取消"), 246, 153, 47, 14},
  };
  return t;
}

// The folder of the last path chosen in this run for each purpose (file-system form); a later dialog of that purpose
// starts there.
std::map<std::wstring, std::string>& LastFolders() {
  static std::map<std::wstring, std::string> folders;
  return folders;
}

// A path as the user reads it: '/' separators, whatever form the code keeps it in.
CString Shown(const std::string& fsPath) { return CString(pf::TextAsShown(pf::FromFsPath(fsPath))); }

bool IsAbsolute(const std::wstring& p) { return !p.empty() && (p[0] == L'\\' || p[0] == L'/'); }

std::wstring LastComponent(const std::wstring& p) {
  size_t cut = p.find_last_of(L"\\/");
  return cut == std::wstring::npos ? p : p.substr(cut + 1);
}

// Whether a name ends in an extension: letters and digits after its last dot, not digits alone, so a name with a
// version in it ("Pack-1.05(2)") still gets the default extension.
bool HasExtension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot + 1 == name.size() || name.size() - dot - 1 > 8) return false;
  bool letter = false;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    if (!std::iswalnum(name[i])) return false;
    letter = letter || !std::iswdigit(name[i]);
  }
  return letter;
}

}  // namespace

void pf::ForgetFileDialogFolders() { LastFolders().clear(); }

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defExt, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : CDialog(pf::kFileDialogTemplateId, parent),
      m_open(openFileDialog != FALSE),
      m_defExt(defExt ? defExt : L""),
      m_initialName(fileName ? fileName : L""),
      m_filters(pf::ParseFileFilter(filter)) {
  m_ofn.Flags = flags;
  if (!m_defExt.IsEmpty() && m_defExt[0] == L'.') m_defExt = m_defExt.Mid(1);
}

INT_PTR CFileDialog::DoModal() {
  SetTemplate(FileTemplate(m_open));
  m_pathName.Empty();
  return CDialog::DoModal();
}

CString CFileDialog::GetFileName() const { return CString(LastComponent(m_pathName.str())); }

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(L'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Left(dot);
}

std::wstring CFileDialog::Purpose() const {
  // What the dialog is for: the files its first filter lists (opened or saved alike), else its default extension.
  std::wstring key;
  if (!m_filters.empty())
    for (const auto& pattern : m_filters.front().patterns) key += pattern + L";";
  else
    key = m_defExt.str();
  std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return key;
}

CString CFileDialog::GetFolderPath() const { return CString(pf::FromFsPath(m_folder)); }

BOOL CFileDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_ofn.lpstrTitle) SetWindowText(m_ofn.lpstrTitle);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(pf::kFileFilterId));
  for (const auto& f : m_filters) combo->AddString(f.description.c_str());
  const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
  combo->SetCurSel(index >= 0 && index < combo->GetCount() ? index : 0);
  if (CWnd* ro = GetDlgItem(pf::kFileReadOnlyId)) {
    ro->ShowWindow((m_ofn.Flags & OFN_HIDEREADONLY) || !m_open ? SW_HIDE : SW_SHOW);
    static_cast<CButton*>(ro)->SetCheck((m_ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  }
  std::error_code ec;
  // The folder last used in this run by a dialog of the same purpose, else the program's own folder.
  std::string folder = fs::path(pf::ToFsPath(pf::ModuleFileName())).parent_path().string();
  if (auto last = LastFolders().find(Purpose()); last != LastFolders().end() && fs::is_directory(last->second, ec))
    folder = last->second;
  std::wstring initial = m_initialName.str();
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) folder = pf::ToFsPath(m_ofn.lpstrInitialDir);
  size_t cut = initial.find_last_of(L"\\/");
  if (cut != std::wstring::npos) {
    std::wstring dir = initial.substr(0, cut);
    std::string fsDir = IsAbsolute(initial) ? pf::ToFsPath(dir.empty() ? L"\\" : dir) : (fs::path(folder) / pf::ToFsPath(dir)).string();
    if (fs::is_directory(fsDir, ec)) folder = fsDir;
    initial = initial.substr(cut + 1);
  }
  SetDlgItemText(pf::kFileNameEditId, initial.c_str());
  Navigate(folder);
  return TRUE;
}

void CFileDialog::Navigate(const std::string& fsFolder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(fsFolder), ec);
  m_folder = ec ? fsFolder : p.string();
  SetDlgItemText(pf::kFileFolderId, Shown(m_folder));
  FillList();
}

std::vector<std::wstring> CFileDialog::CurrentPatterns() const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(pf::kFileFilterId));
  int sel = combo ? combo->GetCurSel() : -1;
  if (sel < 0 || sel >= static_cast<int>(m_filters.size())) return {L"*.*"};
  return m_filters[static_cast<size_t>(sel)].patterns;
}

void CFileDialog::FillList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(pf::kFileListId));
  if (!list) return;
  list->ResetContent();
  std::vector<std::wstring> dirs, files;
  std::error_code ec;
  const auto patterns = CurrentPatterns();
  for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::wstring name = pf::FromFsPath(it->path().filename().string());
    std::error_code e2;
    if (it->is_directory(e2)) {
      dirs.push_back(name);
    } else if (std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::wstring& pat) { return pf::MatchesPattern(name, pat); })) {
      files.push_back(name);
    }
  }
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  if (fs::path(m_folder).has_parent_path() && fs::path(m_folder) != fs::path(m_folder).root_path())
    list->AddString(L"[..]");
  for (const auto& d : dirs) list->AddString((L"[" + d + L"]").c_str());
  for (const auto& f : files) list->AddString(f.c_str());
}

bool CFileDialog::Confirm(const CString& text, UINT style) {
  CString caption;
  GetWindowText(caption);
  return pf::RunMessageBox(this, text, caption, style) == IDYES;
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == pf::kFileFilterId && code == CBN_SELCHANGE) {
    FillList();
    return TRUE;
  }
  if (id == pf::kFileListId && code == LBN_DBLCLK) {
    // A double click opens a folder, or chooses a file as OK does.
    auto* list = static_cast<CListBox*>(GetDlgItem(pf::kFileListId));
    CString entry;
    if (list->GetText(list->GetCurSel(), entry) < 0 || entry.IsEmpty()) return TRUE;
    if (entry[0] == L'[') SetDlgItemText(pf::kFileNameEditId, L"");
    else SetDlgItemText(pf::kFileNameEditId, entry);
    OnOK();
    return TRUE;
  }
  if (id == pf::kFileListId && code == LBN_SELCHANGE) {
    auto* list = static_cast<CListBox*>(GetDlgItem(pf::kFileListId));
    CString entry;
    if (list->GetText(list->GetCurSel(), entry) >= 0 && !entry.IsEmpty() && entry[0] != L'[')
      SetDlgItemText(pf::kFileNameEditId, entry);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CFileDialog::OnOK() {
  CString typed;
  GetDlgItemText(pf::kFileNameEditId, typed);
  typed.Trim();
  std::error_code ec;
  if (typed.IsEmpty()) {
    // An empty name with a folder chosen in the list opens that folder.
    auto* list = static_cast<CListBox*>(GetDlgItem(pf::kFileListId));
    CString entry;
    if (list->GetText(list->GetCurSel(), entry) >= 0 && entry.GetLength() > 2 && entry[0] == L'[') {
      CString name = entry.Mid(1, entry.GetLength() - 2);
      Navigate(name == L".." ? fs::path(m_folder).parent_path().string() : (fs::path(m_folder) / pf::ToFsPath(name)).string());
    }
    return;
  }
  if (typed.FindOneOf(L"*?") >= 0) {
    // A pattern typed as the name filters the list.
    auto* combo = static_cast<CComboBox*>(GetDlgItem(pf::kFileFilterId));
    m_filters.push_back(pf::FileFilter{typed.str(), {typed.str()}});
    combo->AddString(typed);
    combo->SetCurSel(combo->GetCount() - 1);
    FillList();
    return;
  }
  fs::path target = IsAbsolute(typed.str()) ? fs::path(pf::ToFsPath(typed.str()))
                                            : fs::path(m_folder) / pf::ToFsPath(typed.str());
  if (fs::is_directory(target, ec)) {
    SetDlgItemText(pf::kFileNameEditId, L"");
    Navigate(target.string());
    return;
  }
  std::wstring name = LastComponent(typed.str());
  if (!m_defExt.IsEmpty() && !HasExtension(name)) target += "." + m_defExt.ToUtf8();
  const CString shown(pf::FromFsPath(target.filename().string()));
  const bool exists = fs::exists(target, ec);
  const bool folderExists = fs::is_directory(target.parent_path(), ec);
  CString caption;
  GetWindowText(caption);
  // An Open dialog takes only a file that exists, whatever its flags say: a name it passed on would fail later.
  if ((m_open || (m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) && !folderExists) {
    CString text;
    text.Format(pf::UiText(L"%s\nThe path does not exist.\nCheck the path and try again.", L"%s\n路径不存在。\n请检查路径后重试。"),
                Shown(target.parent_path().string()));
    pf::RunMessageBox(this, text, caption, MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_open && !exists) {
    CString text;
    text.Format(pf::UiText(L"%s\nFile not found.\nCheck the file name and try again.", L"%s\n找不到文件。\n请检查文件名后重试。"),
                shown);
    pf::RunMessageBox(this, text, caption, MB_OK | MB_ICONWARNING);
    return;
  }
  if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
    CString text;
    text.Format(pf::UiText(L"%s already exists.\nDo you want to replace it?", L"%s 已存在。\n要替换它吗?"), shown);
    if (!Confirm(text, MB_YESNO | MB_ICONWARNING)) return;
  }
  if ((m_ofn.Flags & OFN_CREATEPROMPT) && !exists) {
    CString text;
    text.Format(pf::UiText(L"%s\nThis file does not exist.\nDo you want to create it?", L"%s\n该文件不存在。\n要创建它吗?"),
                shown);
    if (!Confirm(text, MB_YESNO | MB_ICONQUESTION)) return;
  }
  if (CWnd* ro = GetDlgItem(pf::kFileReadOnlyId)) m_readOnly = static_cast<CButton*>(ro)->GetCheck() == BST_CHECKED;
  fs::path full = fs::weakly_canonical(target, ec);
  m_pathName = CString(pf::FromFsPath(ec ? target.string() : full.string()));
  if (folderExists) LastFolders()[Purpose()] = fs::path(ec ? target.string() : full.string()).parent_path().string();
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(pf::kFileFilterId)))
    m_ofn.nFilterIndex = static_cast<DWORD>(std::max(combo->GetCurSel(), 0) + 1);
  EndDialog(IDOK);
}
