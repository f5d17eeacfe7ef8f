// Makes the seed corpora of the fuzz targets with the tool's own classes: one pack per factory key and the ready
// packs, the ready packs' lists, the shipped receiver table and language files, written settings, the built-in
// fleet and small pictures. Usage: MakeFuzzSeeds <seed folder> <program folder>
#include "FuzzSupport.h"

#include "SysConfig.h"
#include "core/PackFormat.h"
#include "packs/ModelFileFwPack.h"
#include "trovik/XMLHelper.h"
#include "vyxdevice/SimFleet.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// A constant in place of the clock, so that repeated runs write the same dates into the packs.
constexpr SPackDateTime kSeedTime{24, 6, 1, 0, 0, 0};
constexpr size_t kImageLength = 48;

// A file that is missing or cannot be opened gives an empty result, and callers test for that or
// for a minimum size.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A pack seed: key index, flags 0 (every fix-up on), then the file without its trailer.
Bytes PackSeed(size_t keyIndex, const Bytes& file) {
  // The index is a position in fuzz::PackKeys() and has one byte, so the format has room for 0 to
  // 255. If the list of keys changes order, old seeds point at other keys.
  Bytes seed{static_cast<uint8_t>(keyIndex), 0};
  // With kKeepTrailer clear the target appends a CRC itself, so the file's own trailer is left
  // off. A file no longer than the trailer yields just the two leading bytes.
  if (file.size() > kPackTrailerSize) seed.insert(seed.end(), file.begin(), file.end() - kPackTrailerSize);
  return seed;
}

// Returns the first key that fits, or -1. A key whose model is -1 matches every model byte of its
// class; otherwise class and model must both be equal.
int KeyIndexOf(BYTE productClass, BYTE model) {
  const std::vector<fuzz::SPackKey>& keys = fuzz::PackKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i].productClass == productClass && (keys[i].model < 0 || keys[i].model == model))
      return static_cast<int>(i);
  return -1;
}

// The program codes a pack class holds: its sections' codes and those its builder offers.
std::set<int> ProgramCodes(CFileFwPack& pack) {
  // The set drops duplicates, so a code found in both places gets one image, and it hands the
  // codes out in ascending order.
  std::set<int> codes;
  if (auto* model = dynamic_cast<CModelFileFwPack*>(&pack))
    for (const SSectionSlot& slot : model->Layout().sections)
      if (slot.code != kNoCode) codes.insert(slot.code);
  // A zero code means no program at that index. It is passed over without ending the loop, so gaps
  // among the 32 indices do no harm.
  for (int i = 0; i < 32; ++i)
    if (BYTE code = pack.GetProgramTypeByIndex(i)) codes.insert(code);
  return codes;
}

// One pack of the key with a small image per program and a document, saved by the class itself.
bool MakeKeyPack(const fuzz::SPackKey& key, size_t index, const fs::path& work, const fs::path& out) {
  // A key with model -1 takes every model byte, so 1 serves as well as another.
  const BYTE model = static_cast<BYTE>(key.model < 0 ? 1 : key.model);
  CFileFwPack container;
  if (!container.CreateModelPack(key.productClass, model, 1, 0)) return false;
  // rows holds bare pointers while owned keeps the records alive. Being declared first, owned is
  // destroyed last, so the list does not outlast what it points to.
  std::vector<std::unique_ptr<SFileInformation>> owned;
  CFileInfoList rows;
  for (int code : ProgramCodes(container)) {
    Bytes image(kImageLength);
    // The sum is cut to a byte, and the code shifts the whole pattern so that each program gets
    // different content. For code 3 the bytes start 3, 10, 17, and the last, 47 * 7 + 3 = 332,
    // becomes 76.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + code);
    // All keys share the work folder; index and code together keep the image names apart.
    const fs::path file = work / ("image_" + std::to_string(index) + "_" + std::to_string(code) + ".bin");
    if (!WriteFile(file, image)) return false;
    auto row = std::make_unique<SFileInformation>();
    // The id ties the row to the program code whose image it names.
    row->id = code;
    row->path = pf::FromFsPath(file.string()).c_str();
    row->compiler = L"Panflash";
    row->compileDate = kSeedTime;
    row->tester = L"Panflash";
    row->testDate = kSeedTime;
    row->hardware = L"1";
    row->versionMajor = L"1";
    row->versionMinor = L"2";
    row->description = L"seed";
    // The address is taken before the move below, which leaves row empty but does not move the
    // record itself.
    rows.AddTail(row.get());
    owned.push_back(std::move(row));
  }
  container.BuildFromFiles(&rows);
  const fs::path document = work / "readme.txt";
  WriteFile(document, Bytes{'s', 'e', 'e', 'd'});
  container.LoadRawFile(pf::FromFsPath(document.string()).c_str());
  SPackHeader header;
  header.productClass = key.productClass;
  header.model = model;
  header.sizeKB = 1;
  SetField(header.packer, CString(L"Panflash"));
  header.packTime = kSeedTime;
  // The count covers the program images only; readme.txt is not in it.
  header.fileCount = static_cast<BYTE>(owned.size());
  header.versionMajor = 1;
  header.versionMinor = 2;
  container.SetHeader(header);
  const fs::path saved = work / ("key_" + std::to_string(index) + ".fw");
  if (!container.Save(pf::FromFsPath(saved.string()).c_str())) return false;
  // The saved file is read back, so the seed holds the bytes the class itself writes, with the key
  // index and flags in front.
  return WriteFile(out / ("key_" + std::to_string(index)), PackSeed(index, ReadFile(saved)));
}

// A key that yields no pack is reported and passed over, so one refusal does not stop the rest.
// The result counts the seeds written from both sources, and main fails only if it is zero.
int MakePackSeeds(const fs::path& out, const fs::path& program, const fs::path& work) {
  int made = 0;
  const std::vector<fuzz::SPackKey>& keys = fuzz::PackKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (MakeKeyPack(keys[i], i, work, out))
      ++made;
    else
      std::fprintf(stderr, "factory key %zu (class %d): no seed pack\n", i, keys[i].productClass);
  }
  std::error_code ec;
  // With the error code given, a missing UpgradePack folder makes an empty loop instead of an
  // exception.
  for (const auto& entry : fs::recursive_directory_iterator(program / "UpgradePack", ec)) {
    if (entry.path().extension() != ".fw") continue;
    const Bytes file = ReadFile(entry.path());
    // Class and model are read straight from the header's bytes below, so a shorter file must be
    // passed over first.
    if (file.size() < kPackHeaderSize) continue;
    // The seed has to carry the index of the key that fits this file's own class and model; a file
    // without such a key is left out.
    const int index = KeyIndexOf(file[offsetof(SPackHeader, productClass)], file[offsetof(SPackHeader, model)]);
    if (index < 0) continue;
    if (WriteFile(out / ("ready_" + entry.path().stem().string()), PackSeed(static_cast<size_t>(index), file)))
      ++made;
  }
  return made;
}

int MakePackCfgSeeds(const fs::path& out, const fs::path& program) {
  int made = 0;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(program / "UpgradePack", ec)) {
    if (entry.path().filename() != "packcfg.xml") continue;
    // The first byte is the hardware set the target asks for, here set 1; the list follows
    // unchanged.
    Bytes seed{1};
    const Bytes list = ReadFile(entry.path());
    seed.insert(seed.end(), list.begin(), list.end());
    if (WriteFile(out / ("ready_" + std::to_string(made)), seed)) ++made;
  }
  // A list naming the two packs of the target's folder, one of them in a sub-folder.
  CXMLHelper xml;
  CXmlNode* root = nullptr;
  // From here on ok gathers the results: once a step fails, && skips the remaining XML steps and
  // no seed is written from a partial list.
  bool ok = xml.CreateXmlDom(nullptr, L"UpgradePack", &root) >= 0;
  for (const wchar_t* name : {L"a.fw", L"sub\\b.fw"}) {
    CXmlNode* item = nullptr;
    ok = ok && xml.InsertChildNode(root, L"Item", nullptr, L"", &item) >= 0 &&
         xml.InsertChildNode(item, L"Name", nullptr, name, nullptr) >= 0 &&
         xml.InsertChildNode(item, L"Md5", nullptr, L"0123456789abcdef0123456789abcdef", nullptr) >= 0 &&
         xml.InsertChildNode(item, L"HardwareSetNumber", nullptr, 3, nullptr) >= 0 && xml.EndAddChild(item) >= 0;
    ReleaseComPtr(item);
  }
  // The list goes through a file because the XML helper saves to a path. That file is deleted
  // after reading, so the corpus keeps only the seed with its leading byte.
  const fs::path list = out / "two.xml";
  ok = ok && xml.Save(pf::FromFsPath(list.string()).c_str()) >= 0;
  ReleaseComPtr(root);
  if (ok) {
    // The 3 equals the HardwareSetNumber written into both items above.
    Bytes seed{3};
    const Bytes text = ReadFile(list);
    seed.insert(seed.end(), text.begin(), text.end());
    fs::remove(list, ec);
    if (WriteFile(out / "two", seed)) ++made;
  }
  return made;
}

int MakeRcvPackInfoSeeds(const fs::path& out, const fs::path& program) {
  const Bytes table = ReadFile(program / "UpgradePack" / "RcvUpgrade" / "RcvPackInfo.xml");
  // An empty table means the file was missing or blank; the result is then 0, which main treats as
  // an error.
  return !table.empty() && WriteFile(out / "shipped", table) ? 1 : 0;
}

int MakeLanguageSeeds(const fs::path& out, const fs::path& program) {
  const fs::path folder = program / "Language" / "Hw" / "Upgrade";
  const Bytes eng = ReadFile(folder / "Multi_eng.ini");
  const Bytes chi = ReadFile(folder / "Multi_chi.ini");
  // Both languages are required; with either one missing no language seed is made and main reports
  // the empty corpus.
  if (eng.empty() || chi.empty()) return 0;
  Bytes both = eng;
  // The language target cuts its input at the first NUL, so this byte makes English the primary
  // file and Chinese the fallback. The two single seeds have no such byte and run with a missing
  // fallback.
  both.push_back(0);
  both.insert(both.end(), chi.begin(), chi.end());
  // Each true counts as 1, so the sum is the number of files written, 0 to 3.
  return WriteFile(out / "eng", eng) + WriteFile(out / "chi", chi) + WriteFile(out / "eng_chi", both);
}

int MakeSettingsSeeds(const fs::path& out) {
  int made = 0;
  SSysConfig chosen;
  chosen.Language = L"English";
  chosen.PlayBoxMode = 1;
  chosen.NicName = L"\\Device\\NPF_lo";
  // The angle brackets, ampersand and quotes are characters that XML has to escape, so the written
  // seed contains escaped text.
  chosen.NicDesp = L"Loopback <1> & \"more\"";
  chosen.NicNum = 2;
  chosen.IsUserNetCard = 1;
  // One record has the defaults and the other the values chosen above, giving settings_0 and
  // settings_1.
  for (const SSysConfig& record : {SSysConfig(), chosen}) {
    const fs::path file = out / ("settings_" + std::to_string(made));
    g_SysConfig = record;
    // SaveConfig takes no arguments and works on the global record. The path is set after the
    // assignment, which would otherwise overwrite it.
    g_SysConfig.CfgPath = pf::FromFsPath(file.string()).c_str();
    if (SaveConfig() >= 0) ++made;
  }
  return made;
}

int MakeFleetSeeds(const fs::path& out) {
  const std::string text = vyx::FleetToJson(vyx::DefaultFleet());
  return WriteFile(out / "default_fleet.json", Bytes(text.begin(), text.end())) ? 1 : 0;
}

// The stb writers may call this several times for one picture, so each piece is added at the end,
// behind the two size bytes already there.
void AppendToSeed(void* context, void* data, int size) {
  auto* bytes = static_cast<Bytes*>(context);
  bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Small pictures in each written format, with the target size (two bytes) in front.
int MakeLogoSeeds(const fs::path& out) {
  constexpr int w = 5, h = 3;
  uint8_t rgba[w * h * 4];
  // The product wraps at 256, which gives varied bytes without a random source: i = 6 gives 222
  // and i = 7 gives 259 - 256 = 3.
  for (int i = 0; i < w * h * 4; ++i) rgba[i] = static_cast<uint8_t>(i * 37);
  int made = 0;
  const auto write = [&](const char* name, auto&& encode) {
    // The logo target computes each side as byte % 64 + 1, so 7 and 7 ask for an 8 by 8 picture.
    Bytes seed{7, 7};
    // A picture is counted only if it was both encoded and written; a failed encoder leaves no
    // file behind.
    if (encode(&seed) && WriteFile(out / name, seed)) ++made;
  };
  // Only the PNG writer takes a row stride: 5 pixels of 4 bytes, 20 in all.
  write("png", [&](Bytes* s) { return stbi_write_png_to_func(AppendToSeed, s, w, h, 4, rgba, w * 4) != 0; });
  write("bmp", [&](Bytes* s) { return stbi_write_bmp_to_func(AppendToSeed, s, w, h, 4, rgba) != 0; });
  write("tga", [&](Bytes* s) { return stbi_write_tga_to_func(AppendToSeed, s, w, h, 4, rgba) != 0; });
  write("jpg", [&](Bytes* s) { return stbi_write_jpg_to_func(AppendToSeed, s, w, h, 4, rgba, 90) != 0; });
  // A 1 x 1 GIF with a two-colour table.
  write("gif", [](Bytes* s) {
    // stb_image_write has no GIF encoder, so the file is spelled out byte by byte.
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0x2C,
                           0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    s->insert(s->end(), std::begin(gif), std::end(gif));
    return true;
  });
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <seed folder> <program folder>\n", argv[0]);
    // Wrong usage exits with 2, an empty corpus with 1, so a calling script can tell them apart.
    return 2;
  }
  const fs::path seeds = argv[1];
  const fs::path program = argv[2];
  const fs::path work = seeds / "work";
  std::error_code ec;
  // The whole seed folder is wiped, so the first argument must name a folder that holds nothing
  // else. Seeds of an earlier run do not linger.
  fs::remove_all(seeds, ec);
  for (const char* name : {"pack", "packcfg", "rcvpackinfo", "language", "settings", "fleet", "logo", "work"})
    fs::create_directories(seeds / name, ec);
  // A braced list is evaluated left to right, so the corpora are made in this order. The order
  // must also match the indices in the summary printed at the end.
  const int counts[] = {MakePackSeeds(seeds / "pack", program, work), MakePackCfgSeeds(seeds / "packcfg", program),
                        MakeRcvPackInfoSeeds(seeds / "rcvpackinfo", program),
                        MakeLanguageSeeds(seeds / "language", program), MakeSettingsSeeds(seeds / "settings"),
                        MakeFleetSeeds(seeds / "fleet"), MakeLogoSeeds(seeds / "logo")};
  // The work folder lies inside the seed folder and is removed so that only corpora remain there.
  fs::remove_all(work, ec);
  for (int n : counts) {
    // One empty corpus fails the run, since its target would start without a seed; the seeds
    // already written stay in place.
    if (n == 0) {
      std::fprintf(stderr, "a seed corpus came out empty\n");
      return 1;
    }
  }
  std::printf("seeds: %d packs, %d lists, %d receiver tables, %d language, %d settings, %d fleet, %d pictures in %s\n",
              counts[0], counts[1], counts[2], counts[3], counts[4], counts[5], counts[6], seeds.string().c_str());
  return 0;
}
