// The ready packs the build makes for the default fleet: every model's list opens, its packs are intact and
// loadable, and a device of the fleet takes them.
#include "../core/DeviceFixture.h"
#include "core/FileFwPack.h"
#include "core/SenderManagement.h"
#include "core/SharedServices.h"
#include "core/TargetRecord.h"
#include "mfc/Afx.h"
#include "mfc/TestDriver.h"
#include "packs/ModelFileFwPack.h"
#include "sender/UpgradePackTreeNode.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Crt.h"
#include "win32/Module.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path kTree = fs::path(PANFLASH_PROGRAM_DIR) / "UpgradePack";
constexpr vyx::SimVersion kNew{1, 1, 0};

struct SFleetDevice {
  const vyx::SimLink* link;
  const vyx::SimSenderCard* card;
};

// The first device of each sending-device model of the default fleet.
std::map<int, SFleetDevice> FleetSenders(const vyx::SimFleet& fleet) {
  std::map<int, SFleetDevice> models;
  for (const vyx::SimLink& link : fleet.links)
    if (link.family == vyx::SimFamily::Sender && (link.category == 1 || link.category == 2))
      for (const vyx::SimSenderCard& card : link.devices) models.emplace(card.modelId, SFleetDevice{&link, &card});
  return models;
}

// The hardware set the facade reports for the device: that of ARM kind 0 (category 1: the card's own).
BYTE HardwareSet(const SFleetDevice& d) {
  if (d.link->category == 1) return d.card->legacy.hw;
  for (const vyx::SimProgram& p : d.card->arm)
    if (p.kind == 0) return p.hw;
  return 0;
}

std::set<uint32_t> FpgaLengths(const SFleetDevice& d) {
  if (d.link->category == 1) return {d.card->legacy.fpgaSize};
  std::set<uint32_t> lengths;
  for (const vyx::SimProgram& p : d.card->fpga) lengths.insert(p.size);
  return lengths;
}

// The smallest room of an ARM program: up to the next program of the flash map (category 1: its fixed room).
uint32_t ArmRoom(const SFleetDevice& d) {
  if (d.link->category == 1) return 0x80000;
  std::vector<uint32_t> starts;
  for (const auto* table : {&d.card->arm, &d.card->fpga, &d.card->mstar})
    for (const vyx::SimProgram& p : *table) starts.push_back(p.flashKiB << 10);
  uint32_t room = UINT32_MAX;
  for (const vyx::SimProgram& arm : d.card->arm) {
    uint32_t start = arm.flashKiB << 10, end = d.card->flashSizeKiB << 10;
    for (uint32_t s : starts)
      if (s > start && s < end) end = s;
    room = std::min(room, end - start);
  }
  return room;
}

// As the tool decides: the output board's image and an unnamed program are FPGA images.
bool IsFpgaProgram(const CString& name) {
  return name == L"Unknown" || name.str().find(L"FPGA") != std::wstring::npos || name.str() == L"Output Board";
}

TEST(ReadyPacks, EveryModelFolderListsIntactPacksTheFleetTakes) {
  const vyx::SimFleet defaultFleet = vyx::DefaultFleet();
  const vyx::SimFleet controllerFleet = vyx::ControllerFleet();
  auto fleet = FleetSenders(defaultFleet);
  fleet.merge(FleetSenders(controllerFleet));
  std::set<int> covered;
  for (const fs::directory_entry& folder : fs::directory_iterator(kTree)) {
    if (!fs::exists(folder.path() / "packcfg.xml")) continue;
    SCOPED_TRACE(folder.path().filename().string());
    // Every hardware set: each list names the set of each of its packs (models of one folder may differ).
    int listed = 0;
    for (int hw = 0; hw < 256; ++hw) {
      CUpgradePackTreeNode probe;
      EXPECT_EQ(probe.LoadPackCfg((pf::FromFsPath(folder.path().string()) + L"\\").c_str(), static_cast<BYTE>(hw)), 0);
      const int kept = probe.GetChildCount();
      listed += kept;
      for (int i = 0; i < kept; ++i) {
        const CUpgradePackTreeNode* node = probe.GetChild(i);
        EXPECT_TRUE(VerifyFileMd5(node->GetPath(), node->GetMd5())) << node->GetName().ToUtf8();
        CFileFwPack container;
        ASSERT_TRUE(container.OpenPack(node->GetPath()));
        ASSERT_TRUE(container.Load(node->GetPath()));
        const SPackHeader& header = container.GetHeader();
        // The processors' packs are taken up by their own run (ModularUpgradeTest).
        if (header.productClass == 4) continue;
        EXPECT_EQ(header.productClass, 0);
        EXPECT_GT(header.fileCount, 0);
        EXPECT_EQ(header.versionMajor, kNew.major);
        EXPECT_EQ(header.versionMinor, kNew.minor);
        auto device = fleet.find(header.model);
        ASSERT_NE(device, fleet.end()) << "a pack for a model the fleet does not have";
        covered.insert(header.model);
        EXPECT_EQ(_wtoi(node->GetHardwareSetNumber()), HardwareSet(device->second));

        auto* pack = dynamic_cast<CModelFileFwPack*>(container.GetModelPack());
        ASSERT_NE(pack, nullptr);
        const auto fpgaLengths = FpgaLengths(device->second);
        int present = 0;
        for (int p = 0; p < pack->GetSectionCount(); ++p) {
          const int length = pack->SectionLength(p);
          if (length == 0) continue;
          ++present;
          CString name;
          pack->GetProgramName(&name, pack->SectionHeader(p).componentId);
          if (IsFpgaProgram(name)) {
            EXPECT_TRUE(fpgaLengths.count(static_cast<uint32_t>(length))) << name.ToUtf8() << " " << length;
          } else {
            EXPECT_LE(static_cast<uint32_t>(length), ArmRoom(device->second)) << name.ToUtf8();
          }
          auto tag = vyx::FindVersionTag(pack->SectionData(p), static_cast<size_t>(length));
          ASSERT_TRUE(tag.has_value()) << name.ToUtf8();
          EXPECT_EQ(*tag, kNew);
        }
        EXPECT_GT(present, 0);
      }
    }
    EXPECT_GT(listed, 0) << "the list offers no pack";
  }
  std::set<int> models;
  for (const auto& [model, device] : fleet) models.insert(model);
  EXPECT_EQ(covered, models) << "every sending-device model of the fleet has its ready pack";
}

struct UpgradeCase {
  int usbLink;
  int model;
  const wchar_t* folder;
};

class ReadyPackUpgrade : public DeviceFixture, public ::testing::WithParamInterface<UpgradeCase> {
 protected:
  void SetUp() override {
    pf::test::Reset();
    pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::SetModuleFileNameForTest(pf::FromFsPath((fs::path(PANFLASH_PROGRAM_DIR) / "Panflash").string()));
  }
  void TearDown() override {
    pf::SetModuleFileNameForTest(L"");
    pf::test::Reset();
    DeviceFixture::TearDown();
  }
};

// The page's road with the ready pack: the device's model and hardware set pick the folder and the menu entry,
// the facade checks the pack and the devices then report the pack's versions.
TEST_P(ReadyPackUpgrade, TheFleetsDevicesTakeTheirReadyPack) {
  const UpgradeCase& c = GetParam();
  vyx::SimFleet fleet = vyx::DefaultFleet();
  fleet.usbLink = c.usbLink;
  Install(fleet);

  CSenderManagement facade;
  STargetRecord records[255];
  std::memset(records, 0, sizeof records);
  int count = 0;
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  BYTE model = 0, hardware = 0;
  ASSERT_TRUE(facade.CheckProgramVersion(255, count, 1, 0, 0, &model, &hardware));
  ASSERT_TRUE(facade.CheckProgramVersion(255, count, 0, 0, 0, &model, &hardware));
  EXPECT_EQ(model, c.model);

  pf::test::AnswerPopupMenu(kFirstPackCommandId);
  const CString path = ChooseUpgradePack(nullptr, nullptr, c.folder, hardware);
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_TRUE(pf::test::MessageBoxes().empty());
  CFileFwPack pack;
  ASSERT_TRUE(pack.OpenPack(path));
  ASSERT_TRUE(pack.Load(path));
  EXPECT_EQ(pack.GetHeader().model, c.model);
  EXPECT_EQ(facade.CheckPack(path, 255, hardware), 0);

  RecordingWatcher watcher;
  SProgressInfo progress;
  progress.pWatcher = &watcher;
  EXPECT_EQ(facade.UpgradeAll(&progress, path, 255, records, count), S_OK);
  const vyx::SimLink& link = vyx::sim::Fleet().links.at(static_cast<size_t>(c.usbLink));
  ASSERT_EQ(static_cast<int>(link.devices.size()), count);
  for (int d = 0; d < count; ++d) {
    EXPECT_EQ(records[d].status, TS_SUCCESS) << d;
    for (const vyx::SimProgram& p : link.devices[static_cast<size_t>(d)].arm) EXPECT_EQ(p.ver, kNew) << p.kind;
    for (const vyx::SimProgram& p : link.devices[static_cast<size_t>(d)].fpga) {
      EXPECT_EQ(p.ver.major, kNew.major) << p.kind;
      EXPECT_EQ(p.ver.minor, kNew.minor) << p.kind;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cascades, ReadyPackUpgrade,
                         ::testing::Values(UpgradeCase{0, 38, L"dovra"}, UpgradeCase{1, 23, L"OlvanTebTov"}));

}  // namespace
