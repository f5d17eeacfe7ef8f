// devices.json: every value checked for kind and range, bad files reported and never written over, writes that
// cannot be stored fail, the writer's temporaries.
#include "../BoundedRun.h"
#include "../TempFolder.h"
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/WriteRequests.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

using namespace vyx;

namespace {

TEST(FleetReader, RefusesValuesOfTheWrongKindOrRangeNamingThePlace) {
  struct Case {
    const char* text;
    const char* where;  // start of the message
  };
  const Case cases[] = {
      {R"({"format":1,"links":[5]})", "links[0]: expected an object"},
      {R"({"links":{"a":1}})", "links: expected an array"},
      {R"({"links":[{"devices":[{"images":[7]}]}]})", "links[0].devices[0].images[0]: expected an object"},
      {R"({"links":[{"devices":[{"modelId":1e300}]}]})", "links[0].devices[0].modelId: expected an integer"},
      {R"({"links":[{"devices":[{"modelId":-1.5}]}]})", "links[0].devices[0].modelId: expected an integer"},
      {R"({"links":[{"devices":[{"arm":[{"sub":256}]}]}]})", "links[0].devices[0].arm[0].sub: expected an integer from 0 to 255"},
      {R"({"links":[{"devices":[{"arm":[{"ver":"1.300"}]}]}]})", "links[0].devices[0].arm[0].ver: expected a version"},
      {R"({"links":[{"devices":[{"online":"yes"}]}]})", "links[0].devices[0].online: expected true or false"},
      {R"({"links":[{"devices":[{"password":5}]}]})", "links[0].devices[0].password: expected an object"},
      {R"({"links":[{"devices":[{"flags":{"boardKinds":[1,"x"]}}]}]})", "links[0].devices[0].flags.boardKinds[1]"},
      {R"({"links":[{"devices":[{"legacy":{"images":[{"target":"ROM"}]}}]}]})", "links[0].devices[0].legacy.images[0].target"},
      {R"({"links":[{"devices":[{"receivers":[{"family":4}]}]}]})", "links[0].devices[0].receivers[0].family"},
      {R"({"links":[{"devices":[{"receivers":[{"addons":{"lcd":"x"}}]}]}]})",
       "links[0].devices[0].receivers[0].addons.lcd: expected a version"},
      {R"({"links":[{"family":"tv"}]})", "links[0].family: expected one of"},
      {R"({"links":[{"devices":[{"receivers":[{"programSize":65537}]}]}]})", "links[0].devices[0].receivers[0].programSize: expected a multiple of 4"},
      {R"({"links":[{"devices":[{"receivers":[{"port":256}]}]}]})", "links[0].devices[0].receivers[0].port: expected an integer"},
      {R"({"links":[{"category":3}]})", "links[0].category"},
      {R"({"links":[{"address":"10.0.0.5","category":4}]})", "links[0].address"},
      {R"({"links":[{"modular":[{"identity":[]}]}]})", "links[0].modular[0].identity: expected an object"},
      {R"({"links":[{"modular":[{"boards":[{"category":9}]}]}]})", "links[0].modular[0].boards[0].category"},
      {R"({"links":[{"playBox":{"flashRaw":70000}}]})", "links[0].playBox.flashRaw"},
      {R"({"format":2})", "format"},
      {R"({"untagged":"sometimes"})", "untagged"},
      {R"([1,2])", "fleet: expected an object"},
      {R"({"maxJobMs":"0x1FFFFFFFF"})", "maxJobMs"},
      {R"({"links":[{"devices":[{"funCards":[{"lengthUnits":70000}]}]}]})", "links[0].devices[0].funCards[0].lengthUnits"},
      {R"({"links":[{"devices":[{"funCards":[{"faults":[3]}]}]}]})", "links[0].devices[0].funCards[0].faults[0]"},
      {R"({"links":[{"devices":[{"fiber":[{"links":[0]}]}]}]})", "links[0].devices[0].fiber[0].links[0]"},
      {R"({"links":[{"devices":[{"fiber":[{"subBoards":[{"slot":5}]}]}]}]})", "links[0].devices[0].fiber[0].subBoards[0].slot"},
      {R"({"links":[{"devices":[{"fiber":[{"counters":{"ports":[{"up":-1}]}}]}]}]})", "links[0].devices[0].fiber[0].counters.ports[0].up"},
      // A NUL inside any text: the address would read as 127.0.0.21.
      {R"({"links":[{"address":"127.0.0.21\u0000.5","category":4}]})", "links[0].address: expected a text without NUL"},
      {R"({"links":[{"devices":[{"versionText":"V1\u0000"}]}]})", "links[0].devices[0].versionText: expected a text without"},
      {R"({"links":[{"devices":[{"password":"12\u000034"}]}]})", "links[0].devices[0].password: expected a text without"},
      {R"({"playBoxLinkAddress":"127.0.0.1\u0000"})", "playBoxLinkAddress: expected a text without NUL"},
  };
  for (const Case& c : cases) {
    SimFleet f;
    std::string error;
    EXPECT_FALSE(ParseFleetJson(c.text, f, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
  }
}

TEST(FleetReader, ParserErrorsGiveLineAndReasonAndDeepNestingIsRefused) {
  SimFleet f;
  std::string error;
  EXPECT_FALSE(ParseFleetJson("{\"format\": 1,\n \"links\": [\n", f, &error));
  EXPECT_NE(error.find("Line 3"), std::string::npos) << error;
  EXPECT_FALSE(ParseFleetJson(std::string(5000, '[') + std::string(5000, ']'), f, &error));
  EXPECT_FALSE(ParseFleetJson(R"({"format":1} trailing)", f, &error));
}

TEST(FleetReader, AcceptsTheDocumentedFormsAndWritesThemBack) {
  SimFleet f;
  std::string error;
  ASSERT_TRUE(ParseFleetJson(R"({"format": 1, "maxJobMs": "0x10", "links": [
      {"address": "usb", "devices": [{"modelId": 38, "online": 1, "password": "abc", "deviceText": "发送卡",
        "arm": [{"kind": 0, "ver": "1", "build": "7"}], "legacy": {"frontVer": "2.01"}}]},
      {"address": "127.0.0.1", "playBox": {"flashKiB": 16, "model": "box"}},
      {"address": "nic", "family": "nic"},
      {"address": "127.0.0.21", "category": 4,
       "modular": [{"identity": {"modelId": "0x20003", "password": {"on": true, "text": "p"}},
                    "boards": [{"category": 3, "programs": [{"kind": "RK", "ver": "3.04"}]}]}]}]})",
                             f, &error))
      << error;
  EXPECT_EQ(f.maxJobMs, 16u);
  const SimSenderCard& card = f.links[0].devices[0];
  EXPECT_EQ(card.password.text, "abc");
  EXPECT_EQ(card.deviceText, "发送卡");
  EXPECT_EQ(card.arm[0].ver, (SimVersion{1, 0, 7}));
  EXPECT_TRUE(card.legacy.hasFront);
  EXPECT_EQ(f.links[1].family, SimFamily::PlayBox);
  EXPECT_EQ(f.links[1].playBox->flashRaw, 16);
  EXPECT_EQ(f.links[2].category, 0);
  EXPECT_EQ(f.links[3].modular[0].modelId, 0x20003u);
  EXPECT_TRUE(f.links[3].modular[0].password.on);
  EXPECT_EQ(f.links[3].modular[0].boards[0].programs[0].kind, 2);
  std::string text = FleetToJson(f);
  SimFleet back;
  ASSERT_TRUE(ParseFleetJson(text, back, &error)) << error;
  EXPECT_EQ(FleetToJson(back), text);
}

TEST(FleetReader, ReceivingCardsGoBothWays) {
  SimFleet f;
  std::string error;
  ASSERT_TRUE(ParseFleetJson(R"({"links": [{"devices": [{"modelId": 38, "portCount": 2, "receivers": [
      {"port": 1, "type": 27, "ver": "4.06", "family": 2, "sizeCode": 1048582, "flashAddr": "0x100000",
       "sdram": false, "fontFlag": true, "addons": {"lcd": "1.02", "arm2": "2.05"}, "completeAfterMs": -1,
       "resetMs": 3000, "sideFiles": [{"kind": 97, "crc": "0xAB", "length": 1008}]}]}]}]})",
                             f, &error))
      << error;
  const SimReceiverCard& c = f.links[0].devices[0].receivers.at(0);
  EXPECT_EQ(c.port, 1);
  EXPECT_EQ(c.type, 27);
  EXPECT_EQ(c.sizeCode, 1048582u);
  EXPECT_EQ(c.flashAddr, 0x100000u);
  EXPECT_FALSE(c.sdram);
  EXPECT_TRUE(c.upgradable) << "the default";
  EXPECT_EQ(c.addons.lcd, (SimVersion{1, 2, 0}));
  EXPECT_FALSE(c.addons.grivo);
  EXPECT_EQ(c.completeAfterMs, -1);
  EXPECT_EQ(c.sideFiles.at(97).length, 1008u);
  std::string text = FleetToJson(f);
  SimFleet back;
  ASSERT_TRUE(ParseFleetJson(text, back, &error)) << error;
  EXPECT_EQ(FleetToJson(back), text);
  EXPECT_EQ(FleetToJson(SimFleet{.links = {DefaultFleet().links[1]}}).find("receivers"), std::string::npos)
      << "a device without cards writes no list";
}

TEST(FleetReader, FunctionCardsAndFiberTransceiversReadAndWriteBack) {
  SimFleet f;
  std::string error;
  ASSERT_TRUE(ParseFleetJson(R"({"links": [{"devices": [{"modelId": 38,
      "funCards": [{"port": 1, "full": false, "fpgaVer": "2.03", "trailer": 2, "paramFlag": true,
                    "paramWord": "0x0102", "faults": ["commit"]}],
      "fiber": [{"address": 3, "links": [1, 2], "model": 2, "ver": "1.05", "flashAddr": "0x100000", "prePost": 1,
                 "counters": {"packets": 10, "errors": 1, "ports": [{"down": 5, "upErr": 2}]}, "tempRaw": 512,
                 "subBoards": [{"slot": 2, "expectedLength": 4096, "checkAfterWrite": false}]}]}]}]})",
                             f, &error))
      << error;
  const SimSenderCard& card = f.links[0].devices[0];
  ASSERT_EQ(card.funCards.size(), 1u);
  EXPECT_FALSE(card.funCards[0].full);
  EXPECT_EQ(card.funCards[0].port, 1);
  EXPECT_EQ(card.funCards[0].fpgaVer, (SimVersion{2, 3, 0}));
  EXPECT_EQ(card.funCards[0].paramWord, 0x0102);
  EXPECT_EQ(card.funCards[0].lengthUnits, 768) << "the default";
  EXPECT_EQ(card.funCards[0].faults, std::vector<std::string>{"commit"});
  ASSERT_EQ(card.fiber.size(), 1u);
  const SimFiberTransceiver& t = card.fiber[0];
  EXPECT_EQ(t.links, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(t.flashAddr, 0x100000u);
  EXPECT_EQ(t.packets, 10u);
  ASSERT_EQ(t.ports.size(), 1u);
  EXPECT_EQ(t.ports[0].down, 5u);
  EXPECT_EQ(t.ports[0].upErr, 2u);
  ASSERT_EQ(t.subBoards.size(), 1u);
  EXPECT_FALSE(t.subBoards[0].checkAfterWrite);
  const std::string text = FleetToJson(f);
  SimFleet back;
  ASSERT_TRUE(ParseFleetJson(text, back, &error)) << error;
  EXPECT_EQ(FleetToJson(back), text);
  // A card without either kind writes neither key.
  SimFleet plain;
  plain.links.resize(1);
  plain.links[0].devices.resize(1);
  EXPECT_EQ(FleetToJson(plain).find("funCards"), std::string::npos);
  EXPECT_EQ(FleetToJson(plain).find("\"fiber\""), std::string::npos);
}

TEST(DeviceTexts, ChineseTextsReachTheRecordsWholeAndCutOnlyBetweenCharacters) {
  EXPECT_EQ(pf::Utf8CutLength("液晶屏", 8), 6u);
  EXPECT_EQ(pf::Utf8CutLength("液晶屏", 9), 9u);
  EXPECT_EQ(pf::Utf8CutLength("ab液", 4), 2u);
  EXPECT_EQ(pf::Utf8CutLength("\x80\x80\x80\x80\x80", 4), 4u);
  SimFleet f;
  std::string error;
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "发";  // 90 bytes
  ASSERT_TRUE(ParseFleetJson(R"({"links": [{"devices": [{"modelId": 38, "versionText": "发送卡 V%v",
      "deviceText": ")" + longText + R"(", "customName": {"name": "液晶屏液晶屏"}, "arm": [{"ver": "1.02"}]}]}]})",
                             f, &error))
      << error;
  sim::InstallFleet(f);
  IDeviceManager* m = GetHwDeviceManager();
  m->SetLinkType(0);
  m->SetDeviceFamily(1);
  m->Rescan(0);
  IDeviceList* list = m->GetSender()->GetTopology()->GetDeviceList();
  char text[64] = {};
  list->GetDeviceText(0, text, sizeof text);
  EXPECT_EQ(std::string(text), longText.substr(0, 63 / 3 * 3));
  wchar_t version[64] = {};
  list->GetInfoTable()->GetVersionText(0, version, 64);
  EXPECT_EQ(std::wstring(version), L"发送卡 V1.02");
  // The 16-byte name field holds five whole characters.
  const SDeviceInfo* record = list->GetInfoTable()->GetRecord(0);
  std::string name(reinterpret_cast<const char*>(record->bytes.data() + SDeviceInfo::kName), SDeviceInfo::kNameWidth);
  EXPECT_EQ(name.substr(0, name.find('\0')), "液晶屏液晶");
  sim::InstallFleet(DefaultFleet());
}

class FleetFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    pf::UseVirtualTime();
  }
  void TearDown() override {
    unsetenv(sim::kFleetFileVariable);
    sim::InstallFleet(DefaultFleet());
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  static constexpr const char* kOneCard =
      R"({"format": 1, "links": [{"address": "usb", "category": 2, "devices": [{"modelId": 23, "rateBytesPerSec": 0,
          "password": "secret", "arm": [{"kind": 0, "ver": "1.02", "flashKiB": 128}]}]}]})";

  HRESULT WriteTaggedImage(std::vector<BYTE>& img) {
    IDeviceManager* m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    WriteVersionTag(img.data(), img.size(), {1, 3, 8});
    SProgramWriteRequest r{};
    r.pData = img.data();
    r.nLength = static_cast<uint32_t>(img.size());
    r.nFlashAddress = 0x20000;
    r.nCrc = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), img.data(), static_cast<uInt>(img.size())));
    HRESULT hr = m->GetTransfer()->StartProgramWrite(0, &r);
    if (hr < 0) return hr;
    while (!m->IsTaskDone(DEVICE_TASK_ID)) {}
    return m->GetTaskResult(DEVICE_TASK_ID);
  }
};

TEST_F(FleetFileTest, ABadStartupFileIsReportedLeavesNoDevicesAndIsNeverWritten) {
  const std::string bad = R"({"format": 1, "links": [{"devices": [{"modelId": 23, "password": "x"}]}] )";
  Write("mine.json", bad);
  setenv(sim::kFleetFileVariable, (m_dir + "/mine.json").c_str(), 1);
  sim::LoadStartupFleet();
  const std::string& problem = sim::StartupFleetProblem();
  EXPECT_EQ(problem.rfind(m_dir + "/mine.json: ", 0), 0u) << problem;
  EXPECT_NE(problem.find("Line 1"), std::string::npos) << problem;
  EXPECT_TRUE(sim::Fleet().links.empty());
  std::vector<BYTE> img(4096, 1);
  EXPECT_LT(WriteTaggedImage(img), 0);
  EXPECT_EQ(Read("mine.json"), bad);

  setenv(sim::kFleetFileVariable, (m_dir + "/missing.json").c_str(), 1);
  sim::LoadStartupFleet();
  EXPECT_NE(sim::StartupFleetProblem().find("missing.json: cannot be read"), std::string::npos);

  Write("good.json", kOneCard);
  setenv(sim::kFleetFileVariable, (m_dir + "/good.json").c_str(), 1);
  sim::LoadStartupFleet();
  EXPECT_EQ(sim::StartupFleetProblem(), "");
  ASSERT_EQ(sim::Fleet().links.size(), 1u);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].password.text, "secret");
}

// A FIFO as the fleet file, named by the variable or lying beside the program, cannot be read; the start goes on.
TEST_F(FleetFileTest, AFifoAsTheFleetFileIsReportedUnreadableWithoutWaiting) {
  ASSERT_TRUE(MakeFifo(m_dir + "/devices.json"));
  const std::string kProblem = m_dir + "/devices.json: cannot be read";
  EXPECT_EQ(RunBounded([&] {
              setenv(sim::kFleetFileVariable, (m_dir + "/devices.json").c_str(), 1);
              sim::LoadStartupFleet();
              return sim::StartupFleetProblem() == kProblem && sim::Fleet().links.empty();
            }),
            std::optional<bool>(true));
  EXPECT_EQ(RunBounded([&] {
              unsetenv(sim::kFleetFileVariable);
              pf::SetModuleFileNameForTest(pf::FromFsPath(m_dir + "/Panflash"));
              sim::LoadStartupFleet();
              return sim::StartupFleetProblem() == kProblem;
            }),
            std::optional<bool>(true));
}

TEST_F(FleetFileTest, AWriteTheStoreCannotKeepFailsAndTheDeviceKeepsItsVersion) {
  std::filesystem::create_directory(m_dir + "/ro");
  Write("ro/devices.json", kOneCard);
  std::string error;
  ASSERT_TRUE(sim::LoadFleetFile(m_dir + "/ro/devices.json", &error)) << error;
  // The folder goes away: nothing can be written beside the file any more.
  std::filesystem::remove_all(m_dir + "/ro");
  std::vector<BYTE> img(4096, 1);
  EXPECT_EQ(WriteTaggedImage(img), ERR_WRITE);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].arm[0].ver.minor, 2);
  EXPECT_EQ(sim::StoredImage(0, 0, 0x20000), nullptr);
}

TEST_F(FleetFileTest, StaleTemporariesOfEndedWritersAreRemovedByTheNextLoadAndSave) {
  Write("devices.json", kOneCard);
  // A writer that ended before its rename (no process has this id), and one of a live process (this test's parent).
  std::string path = m_dir + "/devices.json";
  std::string stale = pf::TemporaryBeside(path, "aaaaaa");
  stale.replace(stale.find(std::to_string(::getpid())), std::to_string(::getpid()).size(), "99999999");
  std::string live = pf::TemporaryBeside(path, "bbbbbb");
  live.replace(live.find(std::to_string(::getpid())), std::to_string(::getpid()).size(), std::to_string(::getppid()));
  std::ofstream(stale) << "{";
  std::ofstream(live) << "{";
  Write("devices.json.backup", "kept");
  std::string error;
  ASSERT_TRUE(sim::LoadFleetFile(path, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live));
  std::ofstream(stale) << "{";
  std::vector<BYTE> img(4096, 1);
  EXPECT_EQ(WriteTaggedImage(img), S_OK);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(m_dir + "/devices.json.backup"));
  EXPECT_EQ(EntryCount(), 3u);  // the file, the live writer's temporary, the backup
}

TEST_F(FleetFileTest, AWriteBackRewritesOnlyTheValuesThatChangedAndKeepsTheFilesOwnLayout) {
  // Another program's layout: keys in no order, a colon without a blank before it, a number as a text, a key
  // the simulator does not know, the build left out.
  const std::string before = R"({
    "links": [
        {
            "devices": [
                {
                    "rateBytesPerSec": 0,
                    "modelId": 23,
                    "note": "kept as written",
                    "arm": [
                        {"kind": 0, "flashKiB": "0x80", "ver": "1.02"}
                    ],
                    "images": []
                }
            ],
            "address": "usb"
        }
    ],
    "format": 1
}
)";
  Write("devices.json", before);
  std::string error;
  ASSERT_TRUE(sim::LoadFleetFile(m_dir + "/devices.json", &error)) << error;
  std::vector<BYTE> img(4096, 1);
  ASSERT_EQ(WriteTaggedImage(img), S_OK);
  char crc[16];
  std::snprintf(crc, sizeof crc, "0x%X", static_cast<unsigned>(crc32(crc32(0, Z_NULL, 0), img.data(), 4096)));
  std::string after = before;
  auto replace = [&](const std::string& from, const std::string& to) {
    ASSERT_NE(after.find(from), std::string::npos) << from;
    after.replace(after.find(from), from.size(), to);
  };
  replace(R"("ver": "1.02"})", R"("ver": "1.03", "build": 8})");
  const std::string in(20, ' ');
  replace(R"("images": [])", "\"images\": [\n" + in + "  {\n" + in + "    \"address\" : \"0x20000\",\n" + in +
                                 "    \"crc\" : \"" + crc + "\",\n" + in + "    \"length\" : 4096\n" + in + "  }\n" + in + "]");
  EXPECT_EQ(Read("devices.json"), after);
  ASSERT_TRUE(sim::LoadFleetFile(m_dir + "/devices.json", &error)) << error;
  EXPECT_EQ(sim::Fleet().links[0].devices[0].arm[0].ver, (SimVersion{1, 3, 8}));
}

// A write of each device kind on a fleet of one of each, read from a file: what it needs done first, and the
// call that must have kept its change in the file before it answers.
struct KindWrite {
  const char* name;
  std::function<void(IDeviceManager*)> prepare;
  std::function<HRESULT(IDeviceManager*)> write;
  HRESULT unkept;  // its answer when the file cannot keep the write
};

class KindWrites : public FleetFileTest {
 protected:
  static constexpr uint32_t kCard = 4096, kFunCard = 512, kFiber = 512, kBox = 4096, kModuleImage = 256;
  static uint32_t Crc(const std::vector<BYTE>& v, size_t n) {
    return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), v.data(), static_cast<uInt>(n)));
  }
  static std::vector<BYTE> Tagged(size_t n, SimVersion v) {
    std::vector<BYTE> img(n, 0x3C);
    WriteVersionTag(img.data(), img.size(), v);
    return img;
  }
  // A sending card with a receiving card on each of ports 0 to 3 (straight to flash; over SDRAM, confirming at
  // the commit; over SDRAM, confirming later; with an LED module), a function card and a fiber transceiver;
  // a network play box on the second link.
  static SimFleet Fleet() {
    FleetBuilder b;
    b.SenderLink(2).Sender(38, 0).Arm(0, 0, 128);
    b.Device().portCount = 4;
    for (int port = 0; port < 4; ++port) {
      b.Receiver(port, 25, SimVersion{4, 6, 0}, kCard, 0x100000);
      b.Card().sdram = port == 1 || port == 2;
      b.Card().completeAfterMs = port == 2 ? 500 : 0;
    }
    b.Modules(SimModuleProgram{5, 0x10000, kModuleImage, 0}, {LedModule(0, 0, {1, 2}, 0, 0)});
    SimFunctionCard fun;
    fun.lengthUnits = kFunCard / 256;
    b.Device().funCards = {fun};
    SimFiberTransceiver t;
    t.address = 4;
    t.expectedLength = kFiber;
    t.flashAddr = 0x1000;
    b.Device().fiber = {t};
    b.PlayBoxLink("127.0.0.1", "box", "Box");
    SimPlayBox& box = *b.Link().playBox;
    box.expectedLength = kBox;
    box.network = SimNetworkBox{};
    box.network->packEntries = {SimBoxPackEntry{1, SimVersion{2, 0, 0}}};
    box.network->programs = {SimBoxProgram{1, 0, 1000, 0}};
    return b.Build();
  }
  static HRESULT Finish(IDeviceManager* m) {
    while (!m->IsTaskDone(DEVICE_TASK_ID)) {
    }
    return m->GetTaskResult(DEVICE_TASK_ID);
  }
  static HRESULT Command(IDeviceManager* m, bool broadcast, int port, const std::vector<BYTE>& img) {
    const uint32_t payload[2] = {0x100000, kCard};
    SReceiverCommand c{1, Crc(img, kCard), {}, payload};
    IReceiverChannel* ch = m->GetModuleChannel();
    return broadcast ? ch->BroadcastCommand(0, port, 0xFFFF, &c) : ch->SendCommand(0, port, 0xFFFF, &c);
  }
  static HRESULT SdramJob(IDeviceManager* m, int port, std::vector<BYTE>& img) {
    SRcvSdramWriteJob j{nullptr, 0, 1, img.data(), static_cast<int>(kCard), 1, 0, 1, 0, nullptr};
    HRESULT hr = Command(m, true, port, img);
    if (hr >= 0) hr = m->GetReceiverTransfer()->StartSdramWrite(0, port, 0xFFFF, &j);
    if (hr >= 0) hr = Finish(m);
    return hr >= 0 ? Command(m, true, port, img) : hr;
  }
  static HRESULT ModuleCommand(IDeviceManager* m, bool send, const std::vector<BYTE>& file) {
    const uint32_t pair[2] = {0x10000, kModuleImage};
    SModuleCommand c{5, 1, 1, 0, pair, Crc(file, kModuleImage)};
    IReceiverChannel* ch = m->GetModuleChannel();
    return send ? ch->SendModuleData(0, 3, 0xFFFF, 255, 255, &c) : ch->PrepareModuleWrite(0, 3, 0xFFFF, 255, 255, &c);
  }
  static SPlayBoxUpgradeCommand BoxCommand(std::vector<SUpgradeTargetInfo>& entries) {
    return SPlayBoxUpgradeCommand{1, entries.data(), entries.data() + entries.size(), entries.data() + entries.size()};
  }

  void SetUp() override {
    FleetFileTest::SetUp();
    m_card = Tagged(kCard, {8, 1});
    m_fun = Tagged(kFunCard, {3, 2});
    m_fiber = Tagged(kFiber, {2, 4});
    m_box = Tagged(kBox, {2, 1});
    m_module = Tagged(kModuleImage, {2, 7});
    m_entries = {SUpgradeTargetInfo{1, 0, 1, 0}};
  }
  // Loads a fresh copy of the fleet's file and opens the sending-card link (the play box's for `box`).
  IDeviceManager* Load(bool box) {
    std::filesystem::create_directories(m_dir + "/fleet");
    Write("fleet/devices.json", FleetToJson(Fleet()) + "\n");
    std::string error;
    EXPECT_TRUE(sim::LoadFleetFile(m_dir + "/fleet/devices.json", &error)) << error;
    IDeviceManager* m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(box ? 2 : 1);
    m->Rescan(0);
    return m;
  }
  std::vector<KindWrite> Writes() {
    auto none = [](IDeviceManager*) {};
    return {
        {"receiving cards written straight to flash", none,
         [this](IDeviceManager* m) {
           SRcvFlashWriteJob j{nullptr, 0, 1, 0x100000, m_card.data(), static_cast<int>(kCard), 1, 1, 0, nullptr};
           HRESULT hr = m->GetReceiverTransfer()->StartFlashWrite(0, 0, 0xFFFF, &j);
           return hr < 0 ? hr : Finish(m);
         },
         ERR_WRITE},
        {"receiving cards burning at the commit", [this](IDeviceManager* m) { ASSERT_EQ(SdramJob(m, 1, m_card), S_OK); },
         [this](IDeviceManager* m) { return Command(m, false, 1, m_card); }, ERR_WRITE},
        {"receiving cards confirming after the commit",
         [this](IDeviceManager* m) {
           ASSERT_EQ(SdramJob(m, 2, m_card), S_OK);
           ASSERT_EQ(Command(m, false, 2, m_card), S_OK);
         },
         [](IDeviceManager* m) {
           // The card would confirm on the first read after its time; it goes on waiting instead.
           pf::AdvanceTime(500);
           auto request = std::make_unique<SCardInfoRequest>();
           *request = {};
           request->bKind = 1;
           request->nCount = 1024;
           return m->GetModuleChannel()->ReadCardInfo(0, 2, request.get());
         },
         S_OK},
        {"a receiving card's font", none,
         [this](IDeviceManager* m) {
           SRcvFileJob j{m_card.data(), 1024, 1, nullptr, nullptr};
           HRESULT hr = m->GetReceiverTransfer()->StartFileSend(0, 0, 0, &j);
           return hr < 0 ? hr : Finish(m);
         },
         ERR_WRITE},
        {"LED modules at the commit",
         [this](IDeviceManager* m) {
           SModuleWriteRequest r{nullptr, m_module.data(), static_cast<int>(kModuleImage), 0x10000, 5};
           ASSERT_EQ(m->GetReceiverTransfer()->StartModuleWrite(0, 3, 0xFFFF, 255, 255, &r), S_OK);
           ASSERT_EQ(Finish(m), S_OK);
           ASSERT_EQ(ModuleCommand(m, false, m_module), S_OK);
           ASSERT_EQ(ModuleCommand(m, true, m_module), S_OK);
         },
         [](IDeviceManager* m) {
           auto request = std::make_unique<SModuleInfoRequest>();
           *request = {};
           request->bKind = 2;
           return m->GetModuleChannel()->CommitModuleWrite(0, 3, request.get());
         },
         ERR_WRITE},
        {"a function card at the commit",
         [this](IDeviceManager* m) {
           SFunctionCardWriteRequest r{m_fun.data(), kFunCard, 0, 0, 0, 1, nullptr, 0};
           ASSERT_EQ(m->GetFunctionCardTransfer()->StartFpgaWrite(0, 0, 0, &r), S_OK);
           ASSERT_EQ(Finish(m), S_OK);
         },
         [this](IDeviceManager* m) {
           SFunctionCardWriteRequest r{m_fun.data(), kFunCard, 2, 0, 0, 1, nullptr, 0};
           return m->GetFunctionCardTransfer()->Commit(0, 0, -1, &r);
         },
         ERR_WRITE},
        {"a fiber transceiver", none,
         [this](IDeviceManager* m) {
           SFiberTarget target{4, 1};
           SFiberWriteJob j{0, 0, 1, 0, m_fiber.data(), 0x1000, &target, 1, 0, 1000, nullptr, nullptr};
           HRESULT hr = m->GetFiberTransfer()->StartFpgaWriteAlt(0, &j);
           return hr < 0 ? hr : Finish(m);
         },
         ERR_WRITE},
        {"a play box's FPGA",
         [this](IDeviceManager* m) {
           // Its start already clears the box's confirmation; the end of the job is what the file must keep.
           SFpgaWriteRequest r{0, nullptr, 0, m_box.data(), kBox, 0, nullptr, 0};
           ASSERT_EQ(m->GetTransfer()->StartFpgaWrite(0, &r), S_OK);
         },
         Finish, ERR_WRITE},
        {"a network play box upgrading itself",
         [this](IDeviceManager* m) {
           SPlayBoxUpgradeCommand c = BoxCommand(m_entries);
           ASSERT_EQ(m->GetTransfer()->SendParameters(0, &c), S_OK);
           pf::AdvanceTime(1200);
         },
         [](IDeviceManager* m) { return m->GetPlayBoxChannel()->SendCommand(0, 44); }, S_OK},
    };
  }
  bool BoxReportsAFailure(IDeviceManager* m) {
    const SDeviceInfo* r = m->GetInfoTable()->GetRecord(0);
    return r && r->u8(SDeviceInfo::kBoxProgressBase + SPlayBoxProgressEntry::kStatus) != 0;
  }
  static bool IsBoxRow(const KindWrite& w) { return std::string(w.name).find("play box") != std::string::npos; }

  std::vector<BYTE> m_card, m_fun, m_fiber, m_box, m_module;
  std::vector<SUpgradeTargetInfo> m_entries;
};

TEST_F(KindWrites, AWriteTheFleetFileCannotKeepIsNotTakenByAnyKindOfDevice) {
  for (const KindWrite& w : Writes()) {
    SCOPED_TRACE(w.name);
    IDeviceManager* m = Load(IsBoxRow(w));
    w.prepare(m);
    const std::string state = FleetToJson(sim::Fleet());
    std::filesystem::remove_all(m_dir + "/fleet");  // nothing can be written beside the file any more
    EXPECT_EQ(w.write(m), w.unkept);
    EXPECT_EQ(FleetToJson(sim::Fleet()), state) << "the devices are as they were";
    if (std::string(w.name).find("network") != std::string::npos) {
      EXPECT_TRUE(BoxReportsAFailure(m)) << "the box's program reports that it failed";
    }
  }
}

TEST_F(KindWrites, AFileTheWriterWroteStaysTheWritersTextOfTheFleetAfterEveryKindOfWrite) {
  for (const KindWrite& w : Writes()) {
    SCOPED_TRACE(w.name);
    IDeviceManager* m = Load(IsBoxRow(w));
    w.prepare(m);
    const std::string state = FleetToJson(sim::Fleet());
    EXPECT_EQ(w.write(m), S_OK);
    EXPECT_NE(FleetToJson(sim::Fleet()), state) << "the write changed the devices";
    EXPECT_EQ(Read("fleet/devices.json"), FleetToJson(sim::Fleet()) + "\n");
    if (std::string(w.name).find("network") != std::string::npos) {
      EXPECT_FALSE(BoxReportsAFailure(m));
    }
  }
}

}  // namespace
