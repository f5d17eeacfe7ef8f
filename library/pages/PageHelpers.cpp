// Helpers every page shares.
#include "pages/PageHelpers.h"

#include "mfc/Controls.h"
#include "win32/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

CString BoundedToWide(const char* buffer, int maxBytes, UINT codePage) {
  if (!buffer || maxBytes <= 0) return CString();
  const void* end = std::memchr(buffer, 0, static_cast<size_t>(maxBytes));
  size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - buffer) : static_cast<size_t>(maxBytes);
  return CString(pf::ToWide(std::string_view(buffer, length), codePage));
}

}  // namespace

void CheckOnlyRow(CListCtrl* list, int row) {
  if (!list || !list->GetSafeHwnd()) return;
  int rows = list->GetItemCount();
  for (int i = 0; i < rows; ++i)
    if (i != row && list->GetCheck(i)) list->SetCheck(i, FALSE);
}

CString AnsiToCString(const char* buffer, int maxBytes) { return BoundedToWide(buffer, maxBytes, CP_ACP); }

CString Utf8FieldToCString(const char* buffer, int maxBytes) { return BoundedToWide(buffer, maxBytes, CP_UTF8); }

CString PackFileTitle(const CString& packPath) {
  CString name = packPath;
  const int slash = std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/'));
  if (slash >= 0) name = name.Mid(slash + 1);
  if (const int dot = name.ReverseFind(L'.'); dot >= 0) name = name.Left(dot);
  return name;
}
