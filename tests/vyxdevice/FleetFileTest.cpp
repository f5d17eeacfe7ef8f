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

#include <cstdlib>
#include <filesystem>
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

}  // namespace
