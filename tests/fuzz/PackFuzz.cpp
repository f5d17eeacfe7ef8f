// The pack reader through the model factory: the first byte picks the factory key, the second says which of
// magic, key bytes and trailer CRC stay as in the input; the rest is the file. The loaded pack is then asked
// everything the pages ask and saved and read again.
#include "FuzzSupport.h"

#include "core/PackFormat.h"
#include "core/TargetRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kProgramIndexes = 16;

void Exercise(CFileFwPack& pack) {
  CString text;
  pack.GetModelName(&text);
  pack.GetAuxText(&text);
  std::vector<SFileInformation> rows(kProgramIndexes);
  CFileInfoList list;
  for (int i = 0; i < kProgramIndexes; ++i) {
    const BYTE type = pack.GetProgramTypeByIndex(i);
    pack.GetProgramName(&text, type);
    rows[static_cast<size_t>(i)].id = type;
    list.AddTail(&rows[static_cast<size_t>(i)]);
  }
  pack.MatchTargets(&list, CString(L""));
  CString summary;
  pack.FormatTargetListSummary(&list, &summary, pack.GetHeader().productClass);
  SVersionTable versions;
  CString missing;
  pack.CheckMissingBoards(versions, &missing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::vector<fuzz::SPackKey>& keys = fuzz::PackKeys();
  const fuzz::SPackKey& key = keys[data[0] % keys.size()];
  const uint8_t flags = data[1];
  std::vector<uint8_t> file(data + 2, data + size);
  const bool raw = (flags & fuzz::kKeepMagic) && (flags & fuzz::kKeepKey);
  if (!raw && file.size() < kPackHeaderSize) file.resize(kPackHeaderSize);
  if (!(flags & fuzz::kKeepMagic)) std::memcpy(file.data(), kPackMagic, sizeof(kPackMagic));
  if (!(flags & fuzz::kKeepKey)) {
    file[offsetof(SPackHeader, productClass)] = key.productClass;
    if (key.model >= 0) file[offsetof(SPackHeader, model)] = static_cast<uint8_t>(key.model);
  }
  if (!(flags & fuzz::kKeepTrailer)) {
    const uint32_t crc = Crc32(file.data(), file.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  }
  const std::wstring path = fuzz::WriteScratch("input.fw", file.data(), file.size());

  CFileFwPack pack;
  if (!pack.OpenPack(path.c_str())) return 0;
  const BOOL loaded = pack.Load(path.c_str());
  Exercise(pack);
  if (!loaded) return 0;
  const std::wstring saved = fuzz::ScratchPath("saved.fw");
  if (!pack.Save(saved.c_str())) return 0;
  CFileFwPack again;
  if (again.OpenPack(saved.c_str())) {
    again.Load(saved.c_str());
    Exercise(again);
  }
  return 0;
}
