// The device-fault matrix: one model of each procedure family upgraded through the sending-device page (every
// device of the link at once where it has several) while the simulator gives each failure it can at each program
// step, aimed at the step's job or at one device. Every run must end with the lock balanced and no job running,
// and the page may show a device upgraded (in its row, the restart tip and the log) only when the device holds
// every program confirmed. A step that failed as a whole must show as a failure among the page's results. A
// refused lock is no error for the tool (its guard goes on without the lock), so there only the claims are checked.
#include "../DeviceFaults.h"
#include "SenderPageFixture.h"

#include "packs/ThreeSectionFwPacks.h"
#include "vyxdevice/DeviceErrors.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace sender_test {
namespace {

namespace sim = vyx::sim;
using vyx::SimMatch;
using vyx::SimReceiverOp;

constexpr uint32_t kReceiverSize = 131072;
constexpr BYTE kLegacyHardware = 3;

vyx::SimFleet OneCard(void (*addCard)(FleetBuilder&)) {
  FleetBuilder b;
  b.SenderLink(2);
  addCard(b);
  return b.Build();
}

void AddBrellMotTov(FleetBuilder& b) {
  b.Sender(23, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1).Arm(160, 0, 4096, {1, 0, 3}, 2);
  b.Fpga(0, 0, kFpgaSize, 8192).Fpga(144, 0, kFpgaSize, 12288);
  b.Device().versionText = "BrellMotTov V1.00";
}

// Two Wyven boxes: one main FPGA and the Main ARM, written to both at once.
vyx::SimFleet TwoWyvens() {
  FleetBuilder b;
  b.SenderLink(2);
  for (const char* text : {"Wyven A", "Wyven B"}) {
    b.Sender(150, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1).Fpga(0, 0, kFpgaSize, 8192);
    b.Device().versionText = text;
  }
  return b.Build();
}
std::vector<SectionSpec> WyvenSections() { return {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFpgaSize, kFpga1V)}}; }

// A TorbelWem box that asks for the wait after its main FPGA's write; the FPGA comes up after `readyAfterMs`.
vyx::SimFleet TorbelWem(uint32_t readyAfterMs) {
  FleetBuilder b;
  b.SenderLink(2);
  b.Sender(51, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1).Arm(160, 0, 4096, {1, 0, 3}, 2);
  b.Fpga(0, 0, kFpgaSize, 8192).Fpga(0, 1, kFpgaSize, 8704).Fpga(192, 0, kFpgaSize, 9216).Fpga(193, 0, kFpgaSize, 9728);
  b.Device().flags.fpgaReadyWait = 1;
  b.Device().flags.readyAfterMs = readyAfterMs;
  b.Device().versionText = "TorbelWem V1.00";
  return b.Build();
}
std::vector<SectionSpec> TorbelWemSections() {
  return {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFpgaSize, kFpga1V)}, {5, Tagged(kFpgaSize, kFpga2V)},
          {11, Tagged(kFpgaSize, kFpga2V)}, {6, Tagged(3000, kFrontV), 2}};
}

// Two older Wembra cards with their front boards.
vyx::SimFleet TwoWembras() {
  FleetBuilder b;
  b.SenderLink(1);
  for (int i = 0; i < 2; ++i) {
    b.LegacySender(10, 8 * 1048576).LegacyVersions({1, 0, 0}, {1, 0, 1}, kLegacyHardware).LegacyFpga(262144);
    b.LegacyFront({1, 0, 0});
    b.Device().versionText = "Wembra V%f ARM:%v";
  }
  return b.Build();
}
std::vector<SectionSpec> WembraSections() {
  return {{3, Tagged(262144, kFpga1V), kLegacyHardware}, {6, Tagged(4096, kFrontV), kLegacyHardware},
          {4, Tagged(4096, kArmV), kLegacyHardware}};
}

// Two HDMI receiving-card senders, each with its receiving card.
vyx::SimFleet TwoHdmiReceivers() {
  FleetBuilder b;
  b.SenderLink(2);
  for (const char* text : {"FendraMav A", "FendraMav B"}) {
    b.Sender(52, 8 * 1048576).Arm(0, 0, 256, {1, 0, 1}, 1).Fpga(0, 0, kFpgaSize, 8192);
    b.Receiver(0, 1, kReceiverSize);
    b.Device().versionText = text;
  }
  return b.Build();
}
std::vector<SectionSpec> HdmiReceiverSections() {
  return {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFpgaSize, kFpga1V)}, {128, Tagged(kReceiverSize, kFpga2V)}};
}

// The controller fleet's link of one model, alone.
vyx::SimFleet ControllerOf(int model) {
  vyx::SimFleet fleet = vyx::ControllerFleet();
  std::erase_if(fleet.links, [&](const vyx::SimLink& l) { return l.devices.empty() || l.devices[0].modelId != model; });
  fleet.usbLink = 0;
  return fleet;
}

// One row per procedure family: a fleet whose first link holds the devices of a model of it, and the pack: made
// from the sections by the class the factory gives the model, or without sections the model's ready pack.
struct SFamily {
  const char* name;
  vyx::SimFleet (*fleet)();
  BYTE model;
  std::vector<SectionSpec> (*sections)();
  const char* readyPack;
  bool receivers = false;                  // the receiving cards' calls are steps of their own
  vyx::SimFleet (*faultyFleet)() = nullptr;  // a device that misbehaves by its own nature
};

const SFamily kFamilies[] = {
    {"Dovra", [] { return OneCard([](FleetBuilder& b) { AddDovra(b); }); }, 38, [] { return DovraSections(); }, ""},
    {"BrellMotTov", [] { return OneCard(AddBrellMotTov); }, 23, BrellMotTovSections, ""},
    {"TwoWyvens", TwoWyvens, 150, WyvenSections, ""},
    {"TorbelWem", [] { return TorbelWem(2000); }, 51, TorbelWemSections, "", false,
     [] { return TorbelWem(60000); }},
    {"TwoWembras", TwoWembras, 10, WembraSections, ""},
    {"TwoHdmiReceivers", TwoHdmiReceivers, 52, HdmiReceiverSections, "", true},
    {"OlvanRikKelController", [] { return ControllerOf(25); }, 25, nullptr, "OlvanRikKel/OlvanRikKel_V1.01.fw"},
};

// One place a failure can hit: a program write job, or a call on the receiving cards.
struct SStep {
  SimMatch match;
  bool receiver = false;
};

// One failure the simulator can give. `wholeStep`: it hits every device of the step, whose step then fails.
struct SFault {
  std::string name;
  bool wholeStep;
  std::function<void(const SStep& step, int device)> inject;
  bool onReceiver = false;  // its kind of step
  bool perDevice = false;   // aimed at one device in turn
  bool anyStep = false;     // the same whatever step it is given: tried once
};

SimMatch OnDevice(SimMatch m, int device) {
  m.device = device;
  return m;
}

std::vector<SFault> Faults() {
  std::vector<SFault> faults = {
      {"refused start (busy)", true, [](const SStep& s, int) { sim::RefuseStart(s.match, vyx::SIM_E_BUSY); }},
      {"refused start (failure)", true, [](const SStep& s, int) { sim::RefuseStart(s.match, E_FAIL); }},
      {"hung job", true, [](const SStep& s, int) { sim::HangJob(s.match); }},
      {"withheld confirmation", true, [](const SStep& s, int) { sim::WithholdConfirm(s.match); }},
      {"device gone offline", true, [](const SStep& s, int) { sim::GoOfflineAtJob(s.match); }},
      {"withheld confirmation of one device", false,
       [](const SStep& s, int d) { sim::WithholdConfirm(OnDevice(s.match, d)); }, false, true},
      {"one receiving card withholds its confirmation", false,
       [](const SStep&, int d) { sim::WithholdConfirm(SimMatch{0, d, vyx::SIM_TABLE_RECEIVER, -1, -1}); }, true, true, true},
      {"one receiving card does not answer its check", false,
       [](const SStep&, int d) {
         sim::FailJob(SimMatch{0, d, vyx::SIM_TABLE_RECEIVER, static_cast<int>(SimReceiverOp::ReadCardInfo), -1},
                      ERR_BOARDNOTCONNECTED);
       },
       true, true, true},
  };
  // A job failing halfway with each code of the device library; a receiver call failing with it.
  for (const auto& [name, code] : device_faults::FailureCodes()) {
    faults.push_back({std::string("job fails: ") + name, true,
                      [code = code](const SStep& s, int) { sim::FailJob(s.match, code, 0.5); }});
    // A failed receiver call may be tried again, so it need not fail its step.
    faults.push_back({std::string("receiver call fails: ") + name, false,
                      [code = code](const SStep& s, int) { sim::FailJob(s.match, code, 1.0, 2); }, true});
  }
  return faults;
}

class DeviceFaultMatrix : public SenderPageTest, public ::testing::WithParamInterface<SFamily> {
 protected:
  // The family's pack in the test's folder.
  std::wstring Pack() {
    if (!GetParam().sections) {
      const std::string ready = std::string(PANFLASH_PROGRAM_DIR) + "/UpgradePack/" + GetParam().readyPack;
      std::filesystem::copy_file(ready, m_dir + "/pack.fw");
      return Path("pack.fw");
    }
    CFileFwPack container;
    EXPECT_TRUE(container.CreateModelPack(0, GetParam().model, 0, 0));
    auto* pack = dynamic_cast<CModelFileFwPack*>(container.GetModelPack());
    if (!pack) return {};
    const std::vector<SectionSpec> sections = GetParam().sections();
    SPackHeader header;
    header.productClass = 0;
    header.model = GetParam().model;
    header.fileCount = static_cast<BYTE>(sections.size());
    pack->SetHeader(header);
    for (const SectionSpec& s : sections) {
      SSectionHeader h;
      h.length = static_cast<uint32_t>(s.image.size());
      h.hardware = s.hardware;
      EXPECT_TRUE(pack->SetSectionAt(pack->PositionOfType(s.type), h, s.image.data(), static_cast<int>(s.image.size())));
    }
    const std::wstring path = Path("pack.fw");
    EXPECT_TRUE(container.Save(path.c_str()));
    return path;
  }
  int Devices() const { return static_cast<int>(GetParam().fleet().links[0].devices.size()); }
  // One upgrade through the page of every device of the link, with the fault armed after detection.
  void RunWith(const std::function<void()>& arm) {
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    std::filesystem::remove_all(m_dir + "/UpvantaLog");
    Open(GetParam().fleet());
    arm();
    drv::AnswerAllMessageBoxes(IDOK);
    if (Devices() > 1) {
      EXPECT_TRUE(drv::Click(Page(), IDC_SENDER_SELECT_ALL));
      UpgradeRow(-1, m_pack);
    } else {
      UpgradeRow(0, m_pack);
    }
  }
  // Every program of the device with its version and whether it confirmed it (and came up), and what its
  // receiving cards hold.
  static std::string Programs(const vyx::SimSenderCard& card) {
    std::string text;
    auto version = [](const vyx::SimVersion& v) {
      return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
    };
    for (const auto* table : {&card.arm, &card.fpga})
      for (const vyx::SimProgram& p : *table)
        text += std::to_string(p.kind) + ":" + version(p.ver) + (p.confirmed ? "+" : "-") + (p.fpgaReady ? " " : "! ");
    const vyx::SimLegacyCard& l = card.legacy;
    text += "legacy " + version(l.fpgaVer) + " " + version(l.armVer) + " " + version(l.frontVer) + " " +
            std::to_string(l.confirmBits) + (l.fpgaConfirmed ? "+ " : "- ");
    for (const vyx::SimReceiverCard& r : card.receivers) {
      text += "card " + std::to_string(r.confirmed);
      for (const auto& [address, image] : r.images) text += " " + std::to_string(address) + "=" + std::to_string(image.crc);
    }
    return text;
  }
  // The log's verdict on device d: its line ends with the success or the failure word.
  bool LoggedUpgraded(int device) const {
    std::istringstream lines(LogText());
    const std::string lead = "Sender " + std::to_string(device + 1) + ":";
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(lead, 0) != 0) continue;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      return line.size() >= 7 && line.compare(line.size() - 7, 7, "success") == 0;
    }
    ADD_FAILURE() << "no log line for device " << device + 1;
    return false;
  }
  void EndRun() {
    sim::ClearFaults();
    m_main->DestroyWindow();
  }
  // The page shows device d upgraded (row, tip, log) only when it holds what the clean run left on it; a device
  // alone on its link is shown upgraded whenever it does (beside a failed one, the run may mark every device).
  void ExpectClaimsFollowTheDevices(bool logged) {
    bool all = true;
    for (int d = 0; d < Devices(); ++d) {
      SCOPED_TRACE("device " + std::to_string(d + 1));
      const bool claimed = State(d) == T(L"IDS_UpgradeOK");
      const bool upgraded = Programs(Device(d)) == m_upgraded[d];
      all = all && claimed;
      if (claimed || Devices() == 1) {
        EXPECT_EQ(claimed, upgraded) << Programs(Device(d));
      }
      if (logged) {
        EXPECT_EQ(LoggedUpgraded(d), claimed);
      }
    }
    EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)) == T(L"IDS_IDD1100_RestartTip"), all);
  }
  void ExpectBalanced() {
    const vyx::SimLockStats lock = sim::LockStats();
    EXPECT_FALSE(sim::IsLocked());
    EXPECT_EQ(lock.takes, lock.unlocks);
    EXPECT_EQ(lock.unlockWithoutLock, 0);
    EXPECT_FALSE(sim::IsJobRunning());
    ExpectActionEnded();
  }

  std::wstring m_pack;
  std::vector<std::string> m_upgraded;
};

TEST_P(DeviceFaultMatrix, EveryFailureAtEveryStepEndsAsAFailureWithTheLockBalanced) {
  m_pack = Pack();
  // A clean run gives the family's program steps, one job each, and the devices as the pack leaves them.
  RunWith([] {});
  for (int d = 0; d < Devices(); ++d) ASSERT_EQ(State(d), T(L"IDS_UpgradeOK")) << "the clean run succeeds";
  std::vector<SStep> steps;
  for (const vyx::SimJobRecord& job : sim::Jobs())
    steps.push_back({SimMatch{job.link, job.device == 0xFFFF ? -1 : job.device, job.table, job.kind, job.sub}});
  ASSERT_GE(steps.size(), 2u);
  if (GetParam().receivers)
    for (SimReceiverOp op : {SimReceiverOp::ReadPortCards, SimReceiverOp::SdramWrite, SimReceiverOp::Broadcast,
                             SimReceiverOp::Send, SimReceiverOp::ReadCardInfo})
      steps.push_back({SimMatch{0, -1, vyx::SIM_TABLE_RECEIVER, static_cast<int>(op), -1}, true});
  m_upgraded.clear();
  for (int d = 0; d < Devices(); ++d) m_upgraded.push_back(Programs(Device(d)));
  EndRun();

  {
    SCOPED_TRACE(std::string(GetParam().name) + ", refused lock");
    RunWith([] { sim::RefuseLock(-1); });
    ExpectBalanced();
    ExpectClaimsFollowTheDevices(false);
    EndRun();
  }
  if (GetParam().faultyFleet) {
    SCOPED_TRACE(std::string(GetParam().name) + ", a device that misbehaves");
    RunWith([] { sim::InstallFleet(GetParam().faultyFleet()); });
    ExpectBalanced();
    ExpectClaimsFollowTheDevices(true);
    EXPECT_NE(State(0), T(L"IDS_UpgradeOK"));
    EndRun();
  }
  for (const SFault& fault : Faults()) {
    bool tried = false;
    for (const SStep& step : steps) {
      if (step.receiver != fault.onReceiver || (fault.anyStep && tried)) continue;
      tried = true;
      for (int d = 0; d < (fault.perDevice ? Devices() : 1); ++d) {
        SCOPED_TRACE(std::string(GetParam().name) + ", " + fault.name + ", step " +
                     std::to_string(&step - steps.data() + 1) + (fault.perDevice ? ", device " + std::to_string(d + 1) : ""));
        RunWith([&] { fault.inject(step, d); });
        ExpectBalanced();
        ExpectClaimsFollowTheDevices(true);
        if (fault.perDevice) {
          EXPECT_NE(State(d), T(L"IDS_UpgradeOK")) << "the device aimed at";
        }
        if (fault.wholeStep) {
          // The step failed as a whole: no device is upgraded, and the failed program is among the results.
          bool anyFailed = false;
          for (const SUpgradeResult& r : Page().GetResults()) anyFailed |= r.success == 0;
          EXPECT_TRUE(anyFailed);
          for (int dev = 0; dev < Devices(); ++dev) EXPECT_NE(State(dev), T(L"IDS_UpgradeOK")) << dev;
          EXPECT_FALSE(State(0).empty());
        }
        EndRun();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DeviceFaultMatrix, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<SFamily>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sender_test
