// The device-fault matrix: one model of each procedure family upgraded through the sending-device page while the
// simulator gives each failure it can at each program step. Every run must end with the lock balanced and no job
// running, and the page may claim success (and ask for the restart) only when the device holds every program
// confirmed. A failed step must show on the page as a failure, among its results and in the log. A refused lock
// is no error for the tool (its guard goes on without the lock), so there only the claim is checked.
#include "SenderPageFixture.h"

#include "vyxdevice/DeviceErrors.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace sender_test {
namespace {

namespace sim = vyx::sim;
using vyx::SimMatch;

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

// The controller fleet's link of one model, alone.
vyx::SimFleet ControllerOf(int model) {
  vyx::SimFleet fleet = vyx::ControllerFleet();
  std::erase_if(fleet.links, [&](const vyx::SimLink& l) { return l.devices.empty() || l.devices[0].modelId != model; });
  fleet.usbLink = 0;
  return fleet;
}

// One row per procedure family: a fleet whose first link holds one device of a model of it, and the pack: made
// from the sections by the class the factory gives the model, or without sections the model's ready pack.
struct SFamily {
  const char* name;
  vyx::SimFleet (*fleet)();
  BYTE model;
  std::vector<SectionSpec> (*sections)();
  const char* readyPack;
};

const SFamily kFamilies[] = {
    {"Dovra", [] { return OneCard([](FleetBuilder& b) { AddDovra(b); }); }, 38, [] { return DovraSections(); }, ""},
    {"BrellMotTov", [] { return OneCard(AddBrellMotTov); }, 23, BrellMotTovSections, ""},
    {"OlvanRikKelController", [] { return ControllerOf(25); }, 25, nullptr, "OlvanRikKel/OlvanRikKel_V1.01.fw"},
};

// One failure the simulator can give; a fault of a step is aimed at that step's job.
struct SFault {
  std::string name;
  bool perStep;
  std::function<void(const SimMatch& step)> inject;
};

std::vector<SFault> Faults() {
  std::vector<SFault> faults = {
      {"refused lock", false, [](const SimMatch&) { sim::RefuseLock(-1); }},
      {"refused start (busy)", true, [](const SimMatch& m) { sim::RefuseStart(m, vyx::SIM_E_BUSY); }},
      {"refused start (failure)", true, [](const SimMatch& m) { sim::RefuseStart(m, E_FAIL); }},
      {"hung job", true, [](const SimMatch& m) { sim::HangJob(m); }},
      {"withheld confirmation", true, [](const SimMatch& m) { sim::WithholdConfirm(m); }},
      {"device gone offline", true, [](const SimMatch& m) { sim::GoOfflineAtJob(m); }},
  };
  // A job failing halfway with each code of the device library.
  const std::pair<const char*, HRESULT> codes[] = {
      {"solidify", ERR_SOLIDIFY},
      {"erase", ERR_ERASE},
      {"write", ERR_WRITE},
      {"CRC", ERR_CRCVERIFY},
      {"DDR", ERR_WRITEDDR},
      {"board not connected", ERR_BOARDNOTCONNECTED},
      {"sender types differ", ERR_SENDERTYPESDIFFER},
      {"busy", vyx::SIM_E_BUSY},
      {"timeout", vyx::SIM_E_TIMEOUT},
      {"failure", E_FAIL},
  };
  for (const auto& [name, code] : codes)
    faults.push_back({std::string("job fails: ") + name, true,
                      [code = code](const SimMatch& m) { sim::FailJob(m, code, 0.5); }});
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
  std::string LogText() const {
    std::string text;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/UpvantaLog", ec)) {
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      text += ss.str();
    }
    return text;
  }
  // One upgrade of the card through the page with the fault armed after detection.
  void RunWith(const std::function<void()>& arm) {
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    std::filesystem::remove_all(m_dir + "/UpvantaLog");
    Open(GetParam().fleet());
    arm();
    drv::AnswerAllMessageBoxes(IDOK);
    UpgradeRow(0, m_pack);
  }
  // Every program of the card with its version and whether the card confirmed it.
  static std::string Programs(const vyx::SimSenderCard& card) {
    std::string text;
    for (const auto* table : {&card.arm, &card.fpga})
      for (const vyx::SimProgram& p : *table)
        text += std::to_string(p.kind) + ":" + std::to_string(p.ver.major) + "." + std::to_string(p.ver.minor) + "." +
                std::to_string(p.ver.build) + (p.confirmed ? "+ " : "- ");
    return text;
  }
  void EndRun() {
    sim::ClearFaults();
    m_main->DestroyWindow();
  }

  std::wstring m_pack;
};

TEST_P(DeviceFaultMatrix, EveryFailureAtEveryStepEndsAsAFailureWithTheLockBalanced) {
  m_pack = Pack();
  // A clean run gives the family's program steps, one job each, and the card as the pack leaves it.
  RunWith([] {});
  ASSERT_EQ(State(0), T(L"IDS_UpgradeOK")) << "the clean run succeeds";
  std::vector<SimMatch> steps;
  for (const vyx::SimJobRecord& job : sim::Jobs())
    steps.push_back(SimMatch{job.link, job.device == 0xFFFF ? -1 : job.device, job.table, job.kind, job.sub});
  ASSERT_GE(steps.size(), 2u);
  const std::string upgraded = Programs(Device(0));
  EndRun();

  for (const SFault& fault : Faults()) {
    const size_t runs = fault.perStep ? steps.size() : 1;
    for (size_t step = 0; step < runs; ++step) {
      SCOPED_TRACE(std::string(GetParam().name) + ", " + fault.name + ", step " + std::to_string(step + 1));
      RunWith([&] { fault.inject(steps[step]); });
      const vyx::SimLockStats lock = sim::LockStats();
      EXPECT_FALSE(sim::IsLocked());
      EXPECT_EQ(lock.takes, lock.unlocks);
      EXPECT_EQ(lock.unlockWithoutLock, 0);
      EXPECT_FALSE(sim::IsJobRunning());
      ExpectActionEnded();
      // The page claims success exactly when the card holds every program of the pack, confirmed.
      const bool claimsSuccess = State(0) == T(L"IDS_UpgradeOK");
      EXPECT_EQ(claimsSuccess, Programs(Device(0)) == upgraded) << Programs(Device(0));
      EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)) == T(L"IDS_IDD1100_RestartTip"), claimsSuccess);
      if (!fault.perStep) continue;
      // A failed step: the row tells the failure, the failed program is among the page's results and the log
      // counts the card as failed.
      EXPECT_FALSE(claimsSuccess);
      EXPECT_FALSE(State(0).empty());
      bool anyFailed = false;
      for (const SUpgradeResult& r : Page().GetResults()) anyFailed |= r.success == 0;
      EXPECT_TRUE(anyFailed);
      const std::string log = LogText();
      EXPECT_NE(log.find(" fail"), std::string::npos) << log;
      EXPECT_EQ(log.find(" success"), std::string::npos) << log;
      EndRun();
    }
    if (!fault.perStep) EndRun();
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DeviceFaultMatrix, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<SFamily>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sender_test
