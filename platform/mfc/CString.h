// CString: a wide string with the members the system's code uses, and a printf-style Format that is safe against
// templates whose specifiers do not match their arguments (translated texts are used as templates).
#pragma once
#include "win32/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Keeps wide text in one std::wstring and formats text from arguments that carry their own type.
// Format and AppendFormat wrap their arguments in pf::FormatArg, in order, and hand the list to
// pf::FormatTemplate, whose result replaces or extends the string. The class is named here ahead
// of its definition because FormatArg has a constructor taking a CString, while the Format
// templates inside CString need FormatArg to be complete. Lengths and indexes are ints that count
// wchar_t units.
class CString;

namespace pf {

// One argument of Format, captured with its type so the template cannot misread it.
struct FormatArg {
  // kind tells the reader which member holds the value: i for Signed, u for Unsigned, d for
  // Double, text for Wide, p for Pointer. Members that do not belong to the kind keep their
  // defaults.
  enum class Kind { Signed, Unsigned, Double, Wide, Narrow, Pointer };
  Kind kind = Kind::Signed;
  long long i = 0;
  unsigned long long u = 0;
  double d = 0;
  std::wstring text;
  const void* p = nullptr;

  // Integers are widened to 64 bits with their signedness kept: int -1 becomes Signed with i = -1,
  // while unsigned int 4294967295 becomes Unsigned with u = 4294967295.
  FormatArg(bool v) : kind(Kind::Signed), i(v) {}
  FormatArg(char v) : kind(Kind::Signed), i(v) {}
  FormatArg(signed char v) : kind(Kind::Signed), i(v) {}
  FormatArg(short v) : kind(Kind::Signed), i(v) {}
  FormatArg(int v) : kind(Kind::Signed), i(v) {}
  FormatArg(long v) : kind(Kind::Signed), i(v) {}
  FormatArg(long long v) : kind(Kind::Signed), i(v) {}
  FormatArg(unsigned char v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned short v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned int v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned long v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned long long v) : kind(Kind::Unsigned), u(v) {}
  // A single character is stored as its code, so L'A' arrives as u = 65 and kind alone does not
  // tell it from a number.
  FormatArg(wchar_t v) : kind(Kind::Unsigned), u(static_cast<unsigned long long>(v)) {}
  FormatArg(char16_t v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(float v) : kind(Kind::Double), d(v) {}
  FormatArg(double v) : kind(Kind::Double), d(v) {}
  // The text is copied, so the argument does not depend on the caller's buffer; a null pointer
  // becomes the visible text (null).
  FormatArg(const wchar_t* v) : kind(Kind::Wide), text(v ? v : L"(null)") {}
  FormatArg(wchar_t* v) : FormatArg(static_cast<const wchar_t*>(v)) {}
  FormatArg(const std::wstring& v) : kind(Kind::Wide), text(v) {}
  FormatArg(const CString& v);
  FormatArg(const char* v);  // UTF-8
  FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
  FormatArg(const std::string& v) : FormatArg(v.c_str()) {}
  FormatArg(const void* v) : kind(Kind::Pointer), p(v) {}
  FormatArg(void* v) : kind(Kind::Pointer), p(v) {}
};

// Renders a printf-style template with typed arguments. A specifier whose argument is missing renders nothing,
// a mismatched one renders the argument in a sensible form, %n renders nothing and writes nothing.
std::wstring FormatTemplate(std::wstring_view fmt, const std::vector<FormatArg>& args);

// String resources for CString::LoadString (the window layer fills them from the resource files).
void SetStringResource(UINT id, std::wstring text);

}  // namespace pf

class CString {
 public:
  CString() = default;
  CString(const wchar_t* s) : m_str(s ? s : L"") {}
  // Takes exactly n characters and does not stop at a NUL, so s must have n readable characters; n
  // of zero or less gives an empty string.
  CString(const wchar_t* s, int n) : m_str(s ? std::wstring(s, n > 0 ? static_cast<size_t>(n) : 0) : std::wstring()) {}
  CString(wchar_t ch, int repeat = 1) : m_str(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
  CString(const std::wstring& s) : m_str(s) {}
  CString(std::wstring&& s) : m_str(std::move(s)) {}
  CString(std::wstring_view s) : m_str(s) {}
  explicit CString(const char* utf8);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  const wchar_t* GetString() const { return m_str.c_str(); }
  // The pointer reaches into m_str and is good only until the string is changed or destroyed.
  operator const wchar_t*() const { return m_str.c_str(); }
  const std::wstring& str() const { return m_str; }
  std::wstring& str() { return m_str; }
  std::string ToUtf8() const;

  // An index outside the text yields L'\0' instead of failing, so a scan may read one past the
  // last character and stop there.
  wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_str[static_cast<size_t>(i)] : L'\0'; }
  wchar_t operator[](int i) const { return GetAt(i); }
  void SetAt(int i, wchar_t ch) {
    if (i >= 0 && i < GetLength()) m_str[static_cast<size_t>(i)] = ch;
  }

  CString& operator=(const wchar_t* s) {
    m_str = s ? s : L"";
    return *this;
  }
  CString& operator=(wchar_t ch) {
    m_str.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(const wchar_t* s) {
    if (s) m_str += s;
    return *this;
  }
  CString& operator+=(wchar_t ch) {
    m_str += ch;
    return *this;
  }
  void Append(const wchar_t* s) { *this += s; }
  void AppendChar(wchar_t ch) { m_str += ch; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_str + (b ? b : L"")); }
  friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_str); }
  // An exact overload for a character is needed: through operator const wchar_t*, s + L'x' could
  // also mean pointer arithmetic, and the call would be ambiguous.
  friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_str + b); }
  friend CString operator+(wchar_t a, const CString& b) { return CString(std::wstring(1, a) + b.m_str); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  // Without the raw pointer overloads, s == L"x" would be ambiguous between turning the literal
  // into a CString and comparing two addresses. A null pointer equals an empty string.
  friend bool operator==(const CString& a, const wchar_t* b) { return a.m_str == (b ? b : L""); }
  friend bool operator==(const wchar_t* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
  friend bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

  int Compare(const wchar_t* s) const;
  int CompareNoCase(const wchar_t* s) const;

  int Find(const wchar_t* sub, int start = 0) const;
  int Find(wchar_t ch, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  int FindOneOf(const wchar_t* chars) const;

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  int Replace(const wchar_t* oldText, const wchar_t* newText);
  int Replace(wchar_t oldCh, wchar_t newCh);
  int Remove(wchar_t ch);
  int Insert(int index, const wchar_t* s);
  int Insert(int index, wchar_t ch);
  int Delete(int index, int count = 1);

  CString& Trim();
  CString& Trim(wchar_t ch);
  CString& Trim(const wchar_t* chars);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t ch);
  CString& TrimLeft(const wchar_t* chars);
  CString& TrimRight();
  CString& TrimRight(wchar_t ch);
  CString& TrimRight(const wchar_t* chars);

  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();
  CString Tokenize(const wchar_t* delims, int& start) const;

  template <typename... Args>
  void Format(const wchar_t* fmt, const Args&... args) {
    // The arguments are copied and the result is built before m_str is assigned, so
    // s.Format(L"%s!", s) may use the string being replaced. A null template is treated as an
    // empty one.
    m_str = pf::FormatTemplate(fmt ? fmt : L"", std::vector<pf::FormatArg>{pf::FormatArg(args)...});
  }
  template <typename... Args>
  void AppendFormat(const wchar_t* fmt, const Args&... args) {
    m_str += pf::FormatTemplate(fmt ? fmt : L"", std::vector<pf::FormatArg>{pf::FormatArg(args)...});
  }

  BOOL LoadString(UINT id);

  // Writable buffer of at least minLength characters; ReleaseBuffer fixes the length afterwards.
  wchar_t* GetBuffer(int minLength = 0);
  wchar_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::wstring m_str;
};

// Hashes the same text that operator== compares, so equal strings hash alike and CString can key
// unordered containers.
template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};
