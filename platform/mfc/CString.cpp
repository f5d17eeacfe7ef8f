// CString members and the type-checked formatter.
#include "CString.h"
#include "win32/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <map>

namespace pf {

FormatArg::FormatArg(const CString& v) : kind(Kind::Wide), text(v.str()) {}
FormatArg::FormatArg(const char* v) : kind(Kind::Narrow), text(v ? Utf8ToWide(v) : L"(null)") {}

namespace {

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  wchar_t conv = 0;
};

bool IsFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }

std::wstring Pad(std::wstring s, const Spec& sp) {
  if (sp.width > 0 && static_cast<int>(s.size()) < sp.width) {
    size_t n = static_cast<size_t>(sp.width) - s.size();
    if (sp.flags.find('-') != std::string::npos)
      s.append(n, L' ');
    else
      s.insert(0, n, L' ');
  }
  return s;
}

std::wstring Printf(const std::string& conversion, auto value) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, conversion.c_str(), value);
  if (n < 0) return L"";
  return Utf8ToWide(std::string_view(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1)));
}

std::string NumberSpec(const Spec& sp, const char* length, char conv) {
  std::string s = "%" + sp.flags;
  if (sp.width >= 0) s += std::to_string(std::min(sp.width, 400));
  if (sp.precision >= 0) s += "." + std::to_string(std::min(sp.precision, 400));
  s += length;
  s += conv;
  return s;
}

long long AsSigned(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Signed: return a.i;
    case FormatArg::Kind::Unsigned: return static_cast<long long>(a.u);
    case FormatArg::Kind::Double: return static_cast<long long>(a.d);
    case FormatArg::Kind::Pointer: return static_cast<long long>(reinterpret_cast<uintptr_t>(a.p));
    default: return 0;
  }
}

double AsDouble(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Signed: return static_cast<double>(a.i);
    case FormatArg::Kind::Unsigned: return static_cast<double>(a.u);
    case FormatArg::Kind::Double: return a.d;
    default: return 0;
  }
}

std::wstring Render(const Spec& sp, const FormatArg& a) {
  const bool isText = a.kind == FormatArg::Kind::Wide || a.kind == FormatArg::Kind::Narrow;
  switch (sp.conv) {
    case L's':
    case L'S': {
      std::wstring s;
      if (isText)
        s = a.text;
      else if (a.kind == FormatArg::Kind::Double)
        s = Printf("%g", a.d);
      else if (a.kind == FormatArg::Kind::Unsigned)
        s = std::to_wstring(a.u);
      else
        s = std::to_wstring(AsSigned(a));
      if (sp.precision >= 0 && static_cast<int>(s.size()) > sp.precision) s.resize(static_cast<size_t>(sp.precision));
      return Pad(s, sp);
    }
    case L'c':
    case L'C': {
      if (isText) return Pad(a.text.substr(0, 1), sp);
      return Pad(std::wstring(1, static_cast<wchar_t>(AsSigned(a))), sp);
    }
    case L'd':
    case L'i':
      if (isText) return Pad(a.text, sp);
      if (a.kind == FormatArg::Kind::Unsigned && a.u > static_cast<unsigned long long>(INT64_MAX))
        return Printf(NumberSpec(sp, "ll", 'u'), a.u);
      return Printf(NumberSpec(sp, "ll", 'd'), AsSigned(a));
    case L'u':
    case L'x':
    case L'X':
    case L'o': {
      if (isText) return Pad(a.text, sp);
      unsigned long long v = a.kind == FormatArg::Kind::Unsigned ? a.u : static_cast<unsigned long long>(AsSigned(a));
      return Printf(NumberSpec(sp, "ll", static_cast<char>(sp.conv)), v);
    }
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
      if (isText) return Pad(a.text, sp);
      return Printf(NumberSpec(sp, "", static_cast<char>(sp.conv)), AsDouble(a));
    case L'p':
      return Printf("%p", a.kind == FormatArg::Kind::Pointer ? a.p : nullptr);
    default:
      return L"";
  }
}

}  // namespace

std::wstring FormatTemplate(std::wstring_view fmt, const std::vector<FormatArg>& args) {
  std::wstring out;
  size_t next = 0;
  auto takeInt = [&]() -> int {
    if (next >= args.size()) return -1;
    return static_cast<int>(std::clamp<long long>(AsSigned(args[next++]), -1, 400));
  };
  for (size_t i = 0; i < fmt.size(); ++i) {
    wchar_t c = fmt[i];
    if (c != L'%') {
      out += c;
      continue;
    }
    size_t start = i++;
    if (i < fmt.size() && fmt[i] == L'%') {
      out += L'%';
      continue;
    }
    Spec sp;
    while (i < fmt.size() && IsFlag(fmt[i])) sp.flags += static_cast<char>(fmt[i++]);
    if (i < fmt.size() && fmt[i] == L'*') {
      sp.width = takeInt();
      ++i;
    } else {
      int w = 0;
      bool any = false;
      while (i < fmt.size() && std::iswdigit(fmt[i])) {
        w = std::min(w * 10 + (fmt[i++] - L'0'), 400);
        any = true;
      }
      if (any) sp.width = w;
    }
    if (i < fmt.size() && fmt[i] == L'.') {
      ++i;
      if (i < fmt.size() && fmt[i] == L'*') {
        sp.precision = takeInt();
        ++i;
      } else {
        int p = 0;
        while (i < fmt.size() && std::iswdigit(fmt[i])) p = std::min(p * 10 + (fmt[i++] - L'0'), 400);
        sp.precision = p;
      }
    }
    // Length modifiers carry no meaning here: every argument arrives with its own type.
    while (i < fmt.size()) {
      wchar_t m = fmt[i];
      if (m == L'h' || m == L'l' || m == L'L' || m == L'z' || m == L'j' || m == L't' || m == L'q') {
        ++i;
      } else if (m == L'I' && i + 2 < fmt.size() && fmt.substr(i + 1, 2) == L"64") {
        i += 3;
      } else {
        break;
      }
    }
    if (i >= fmt.size()) {
      out.append(fmt.substr(start));
      break;
    }
    sp.conv = fmt[i];
    if (sp.conv == L'n') {
      if (next < args.size()) ++next;
      continue;
    }
    if (!std::wcschr(L"sScCdiuxXofFeEgGaAp", sp.conv)) {
      out.append(fmt.substr(start, i - start + 1));
      continue;
    }
    if (next >= args.size()) continue;
    out += Render(sp, args[next++]);
  }
  return out;
}

namespace {
std::map<UINT, std::wstring>& StringResources() {
  static std::map<UINT, std::wstring> m;
  return m;
}
}  // namespace

void SetStringResource(UINT id, std::wstring text) { StringResources()[id] = std::move(text); }

}  // namespace pf

CString::CString(const char* utf8) : m_str(utf8 ? pf::Utf8ToWide(utf8) : std::wstring()) {}

std::string CString::ToUtf8() const { return pf::WideToUtf8(m_str); }

int CString::Compare(const wchar_t* s) const {
  int r = m_str.compare(s ? s : L"");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const wchar_t* s) const {
  CString a(*this), b(s);
  a.MakeLower();
  b.MakeLower();
  return a.Compare(b);
}

int CString::Find(const wchar_t* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t p = m_str.find(sub, static_cast<size_t>(start));
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(wchar_t ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = m_str.find(ch, static_cast<size_t>(start));
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t p = m_str.rfind(ch);
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t* chars) const {
  if (!chars) return -1;
  size_t p = m_str.find_first_of(chars);
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_str.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_str.substr(m_str.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  if (!oldText || !*oldText) return 0;
  std::wstring from(oldText), to(newText ? newText : L"");
  int count = 0;
  size_t pos = 0;
  while ((pos = m_str.find(from, pos)) != std::wstring::npos) {
    m_str.replace(pos, from.size(), to);
    pos += to.size();
    ++count;
  }
  return count;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  int count = 0;
  for (auto& c : m_str)
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  return count;
}

int CString::Remove(wchar_t ch) {
  size_t before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, const wchar_t* s) {
  index = std::clamp(index, 0, GetLength());
  if (s) m_str.insert(static_cast<size_t>(index), s);
  return GetLength();
}

int CString::Insert(int index, wchar_t ch) {
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index >= 0 && index < GetLength() && count > 0)
    m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

namespace {
bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
}  // namespace

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}
CString& CString::TrimLeft(wchar_t ch) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == ch) ++i;
  m_str.erase(0, i);
  return *this;
}
CString& CString::TrimLeft(const wchar_t* chars) {
  if (!chars) return *this;
  size_t i = m_str.find_first_not_of(chars);
  m_str.erase(0, i == std::wstring::npos ? m_str.size() : i);
  return *this;
}
CString& CString::TrimRight() {
  while (!m_str.empty() && IsSpace(m_str.back())) m_str.pop_back();
  return *this;
}
CString& CString::TrimRight(wchar_t ch) {
  while (!m_str.empty() && m_str.back() == ch) m_str.pop_back();
  return *this;
}
CString& CString::TrimRight(const wchar_t* chars) {
  if (!chars) return *this;
  size_t i = m_str.find_last_not_of(chars);
  m_str.erase(i == std::wstring::npos ? 0 : i + 1);
  return *this;
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::MakeLower() {
  for (auto& c : m_str) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return *this;
}
CString& CString::MakeUpper() {
  for (auto& c : m_str) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}
CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

CString CString::Tokenize(const wchar_t* delims, int& start) const {
  if (start < 0 || !delims) {
    start = -1;
    return CString();
  }
  size_t b = m_str.find_first_not_of(delims, static_cast<size_t>(start));
  if (b == std::wstring::npos) {
    start = -1;
    return CString();
  }
  size_t e = m_str.find_first_of(delims, b);
  if (e == std::wstring::npos) e = m_str.size();
  start = static_cast<int>(std::min(e + 1, m_str.size() + 1));
  return CString(m_str.substr(b, e - b));
}

BOOL CString::LoadString(UINT id) {
  auto& m = pf::StringResources();
  auto it = m.find(id);
  if (it == m.end()) return FALSE;
  m_str = it->second;
  return TRUE;
}

wchar_t* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return m_str.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<size_t>(std::max(length, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0)
    m_str.resize(std::wcslen(m_str.c_str()));
  else
    m_str.resize(std::min(static_cast<size_t>(newLength), m_str.size()));
}
