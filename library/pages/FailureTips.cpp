// The failure tips of the pages' runs, by record status and result code.
#include "pages/FailureTips.h"

#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"

namespace {

// A write job that ran out of its time budget (the Win32 timeout in HRESULT form).
constexpr HRESULT kTimeout = static_cast<HRESULT>(0x800705B4u);

const wchar_t* KeyOfResult(HRESULT result) {
  switch (result) {
    case ERR_ERASE: return L"IDS_FailTip_Erase";
    case ERR_SOLIDIFY: return L"IDS_FailTip_Check";
    case ERR_BOARDNOTCONNECTED: return L"IDS_FailTip_Board";
    case kTimeout: return L"IDS_FailTip_Timeout";
    default: return L"IDS_FailTip_Write";
  }
}

bool Failed(uint16_t status) {
  return !IsSuccessStatus(status) && status != TS_ADDONDONE && status != TS_LOADSUCCEEDED;
}

}  // namespace

CString FailedRunTip(HRESULT result, const STargetRecord* records, int count) {
  const wchar_t* key = nullptr;
  for (int i = 0; records && i < count && !key; ++i) {
    switch (records[i].status) {
      case TS_INVALIDFILE:
      case TS_FILEDAMAGED: return CString();
      case TS_ERASEFAILED: key = L"IDS_FailTip_Erase"; break;
      case TS_VERIFYFAILED: key = L"IDS_FailTip_Check"; break;
      case TS_NOTFOUND: key = L"IDS_FailTip_NoAnswer"; break;
      case TS_NOTUPGRADED: if (result >= 0) continue; [[fallthrough]];
      default:
        if (Failed(records[i].status)) key = KeyOfResult(result);
    }
  }
  if (!key && result < 0 && count == 0) key = KeyOfResult(result);
  return key ? g_LibTranslate.TranslateString(key) : CString();
}
