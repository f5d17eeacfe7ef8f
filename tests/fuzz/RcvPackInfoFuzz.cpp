// The receiver table "RcvPackInfo.xml": read, then every type's name, lengths and conversions asked, with indexes
// on and past both ends.
#include "FuzzSupport.h"

#include "packs/RcvPackInfoTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring path = fuzz::WriteScratch("RcvPackInfo.xml", data, size);
  CRcvPackInfoTable table;
  if (table.LoadFrom(CString(path.c_str())) != 0) return 0;
  for (int i = -1; i <= table.GetCount(); ++i) {
    BYTE type = 0;
    if (table.GetTypeAt(i, &type) != 0 && i >= 0 && i < table.GetCount()) std::abort();
    CString text;
    table.GetName(type, &text);
    int lengths = 0, converts = 0;
    table.GetLengthCount(type, &lengths);
    table.GetConvertCount(type, &converts);
    for (int k = -1; k <= lengths; ++k) {
      WORD real = 0, extra = 0;
      table.GetLengthText(type, k, &text);
      table.GetLength(type, k, &real, &extra);
    }
    for (int k = -1; k <= converts; ++k) {
      SConvertRcvInfo info;
      table.GetConvertInfo(type, k, &info);
    }
  }
  return 0;
}
