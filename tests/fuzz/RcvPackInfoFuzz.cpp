// The receiver table "RcvPackInfo.xml": read, then every type's name, lengths and conversions asked, with indexes
// on and past both ends; then a receiver pack of a few types with conversions is saved with the table, so the
// conversion writer runs, and every file a successful save wrote must load back with the program.
#include "FuzzSupport.h"

#include "packs/RcvFileFwPack.h"
#include "packs/RcvPackInfoTable.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr int kSavedTypes = 4;       // types saved per input
constexpr int kMostCopies = 32;      // a type with more conversions is only read
constexpr int kLargestKiB = 4;       // the saved program's whole KiB, at most
constexpr int kLargestExtra = 2047;  // and its bytes beyond them

// The table lies where the pack's constructor reads it: below the program folder, the scratch folder.
std::wstring TablePath() {
  static const bool placed = [] {
    std::filesystem::create_directories(fuzz::ScratchFolder() + "/UpgradePack/RcvUpgrade");
    pf::SetModuleFileNameForTest(fuzz::ScratchPath("Panflash"));
    return true;
  }();
  (void)placed;
  return fuzz::ScratchPath("UpgradePack/RcvUpgrade/RcvPackInfo.xml");
}

void SaveWithConversions(BYTE type, WORD realKiB, WORD fileLength) {
  const int kiB = std::min<int>(realKiB, kLargestKiB);
  const int extra = std::min<int>(fileLength, kLargestExtra);
  const int length = kiB * 1024 + extra;
  std::vector<BYTE> program(static_cast<size_t>(length ? length : 1));
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<BYTE>(i * 7 + 1);
  CRcvFileFwPack pack(type, kiB, extra);
  SPackHeader header = pack.GetHeader();
  header.productClass = 1;
  pack.SetHeader(header);
  SSectionHeader section;
  section.length = static_cast<uint32_t>(length);
  section.crc = Crc32(program.data(), static_cast<size_t>(length));
  section.componentId = 1;
  if (!pack.SetSection0(section, program.data(), length)) return;
  const std::string out = fuzz::ScratchFolder() + "/out";
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  std::filesystem::create_directories(out);
  if (pack.Save(pf::FromFsPath(out + "/p.fw").c_str())) {
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      const std::wstring file = pf::FromFsPath(entry.path().string());
      CFileFwPack opened;
      if (!opened.OpenPack(file.c_str()) || !opened.Load(file.c_str())) std::abort();
      const auto* model = dynamic_cast<const CRcvFileFwPack*>(opened.GetModelPack());
      if (!model || model->SectionLength(0) != length) std::abort();
    }
  }
  std::filesystem::remove_all(out, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring path = TablePath();
  fuzz::WriteScratch("UpgradePack/RcvUpgrade/RcvPackInfo.xml", data, size);
  CRcvPackInfoTable table;
  if (table.LoadFrom(CString(path.c_str())) != 0) return 0;
  int savedTypes = 0;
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
    WORD real = 1, extra = 0;
    table.GetLength(type, 0, &real, &extra);
    if (i >= 0 && i < table.GetCount() && converts > 0 && converts <= kMostCopies && savedTypes < kSavedTypes) {
      ++savedTypes;
      SaveWithConversions(type, real, extra);
    }
  }
  return 0;
}
