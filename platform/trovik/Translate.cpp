// CTranslate: language files read into key maps; lookups fall back from the primary file to the fallback to the key.
#include "Translate.h"
#include "win32/FileApi.h"
#include "win32/Module.h"


namespace {

std::wstring FoldKey(std::wstring_view key) {
  std::wstring k(key);
  for (auto& c : k)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return k;
}

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t' || s.front() == L'\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r')) s.remove_suffix(1);
  return s;
}

std::wstring Unescape(std::wstring_view v) {
  std::wstring out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == L'\\' && i + 1 < v.size() && (v[i + 1] == L'n' || v[i + 1] == L't')) {
      out.push_back(v[i + 1] == L'n' ? L'\n' : L'\t');
      ++i;
    } else {
      out.push_back(v[i]);
    }
  }
  return out;
}

bool ReadLanguageFile(const std::wstring& path, std::map<std::wstring, std::wstring>& texts) {
  texts.clear();
  if (path.empty()) return false;
  std::wstring text;
  if (!pf::ReadUtf8TextFile(pf::ToFsPath(path), text)) return false;
  std::wstring_view rest(text);
  while (!rest.empty()) {
    size_t nl = rest.find(L'\n');
    std::wstring_view line = Trim(rest.substr(0, nl));
    rest = nl == std::wstring_view::npos ? std::wstring_view() : rest.substr(nl + 1);
    if (line.empty() || line.front() == L';' || line.front() == L'#' || line.front() == L'[') continue;
    size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) continue;
    std::wstring_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    texts.emplace(FoldKey(key), Unescape(Trim(line.substr(eq + 1))));
  }
  return true;
}

// The UI library's numbering from a language file's name: 1 Chinese, 3 English.
int LanguageIdOf(const std::wstring& path) {
  std::wstring name = FoldKey(path.substr(path.find_last_of(L"\\/") + 1));
  if (name.find(L"_chi") != std::wstring::npos) return 1;
  if (name.find(L"_eng") != std::wstring::npos) return 3;
  return 0;
}

}  // namespace

CTranslate::CTranslate() = default;
CTranslate::~CTranslate() = default;

BOOL CTranslate::SetLangPath(LPCWSTR path, LPCWSTR fallback) {
  m_path = path ? path : L"";
  std::wstring fb = fallback ? fallback : L"";
  if (!fb.empty() && fb.find_first_of(L"\\/") == std::wstring::npos) {
    size_t cut = m_path.str().find_last_of(L"\\/");
    if (cut != std::wstring::npos) fb = m_path.str().substr(0, cut + 1) + fb;
  }
  m_fallbackPath = fb;
  bool primaryRead = ReadLanguageFile(m_path.str(), m_primary);
  bool fallbackRead = ReadLanguageFile(fb, m_fallback);
  m_languageId = primaryRead ? LanguageIdOf(m_path.str()) : fallbackRead ? LanguageIdOf(fb) : 0;
  return primaryRead || fallbackRead;
}

bool CTranslate::Lookup(LPCWSTR key, CString& text) const {
  if (!key) return false;
  std::wstring k = FoldKey(key);
  for (const auto* texts : {&m_primary, &m_fallback}) {
    auto it = texts->find(k);
    if (it != texts->end()) {
      text = it->second;
      return true;
    }
  }
  return false;
}

CString CTranslate::TranslateString(LPCWSTR key) const {
  CString text;
  if (Lookup(key, text)) return text;
  return CString(key);
}

int CTranslate::GetLanguageId() const { return m_languageId; }
