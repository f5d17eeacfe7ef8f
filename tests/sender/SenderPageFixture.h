// The sending-device page inside a real main window on a simulated fleet, headless on virtual time, with packs
// made by the pack classes.
#pragma once
#include "../TempFolder.h"
#include "../procedures/ProcedureFixture.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/LibTranslate.h"
#include "mfc/TestDriver.h"
#include "packs/FiveSectionFwPacks.h"
#include "packs/FourSectionFwPacks.h"
#include "sender/PanflashSenderTab.h"
#include "sender/resource.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sender_test {

namespace drv = pf::test;
using vyx::FleetBuilder;
using vyx::SimVersion;

inline std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }
inline std::wstring F(const wchar_t* key, int n) {
  CString text;
  text.Format(g_LibTranslate.TranslateString(key), n);
  return text.str();
}

constexpr UINT kHostTemplate = 0x7E02;
inline const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

class CSenderModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

constexpr uint32_t kFpgaSize = 65536;
const SimVersion kArmV{2, 1, 41}, kFrontV{2, 2, 42}, kFpga1V{3, 4, 0}, kFpga2V{3, 5, 0};

// A Dovra card as the procedure tests build it: main ARM (hardware 1), front ARM (2), three FPGAs.
inline void AddDovra(FleetBuilder& b, const std::string& text = "Dovra V1.00") {
  b.Sender(38, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1).Arm(160, 0, 4096, {1, 0, 3}, 2);
  b.Fpga(0, 0, kFpgaSize, 8192).Fpga(144, 0, kFpgaSize, 12288).Fpga(145, 0, kFpgaSize, 16384);
  b.Device().versionText = text;
}

inline vyx::SimFleet Dovras(std::vector<std::string> texts) {
  FleetBuilder b;
  b.SenderLink(2);
  for (const std::string& t : texts) AddDovra(b, t);
  return b.Build();
}

inline std::vector<SectionSpec> DovraSections(BYTE mainHardware = 1) {
  return {{4, Tagged(5000, kArmV), mainHardware}, {3, Tagged(kFpgaSize, kFpga1V)}, {6, Tagged(3000, kFrontV), 2},
          {11, Tagged(kFpgaSize, kFpga2V)}, {96, Tagged(kFpgaSize, kFpga2V)}};
}

inline std::vector<SectionSpec> BrellMotTovSections() {
  return {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFpgaSize, kFpga1V)}, {6, Tagged(3000, kFrontV), 2},
          {12, Tagged(kFpgaSize, kFpga2V)}};
}

class SenderPageTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    pf::SetModuleFileNameForTest((Folder() + L"\\Panflash").c_str());
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    // The texts the tests read back, formats among them so that the numbers they carry show.
    Write("lang.ini",
          "IDS_IDD1200_NoDetectIndex=Sender %d missing\nIDS_IDD1100_NoDetectIndex=Device %d missing\n"
          "IDS_UpgradeProgramFailed=Failed: %s\nIDS_IDD1200_SenderIndex=[%d]\nIDS_Upgrading2=Up \n"
          "IDS_UpgradingMainArm=Up Main ARM\nIDS_UpgradingFrontArm=Up Front ARM: \nIDS_UpgradingMainFpga=Up Main FPGA：\n"
          "IDS_UpgradeOK=OK\n"
          "IDS_UpgradeFail=Upgrade failed\nIDS_IDD1100_InvalidFile=Bad file\nIDS_ReadOK=Read OK\n"
          "Tavrek_UpvantaLog_SenderMode_Index=Sender %d:\nTavrek_UpvantaLog_To=to\n"
          "Tavrek_UpvantaLog_Success=success\nTavrek_UpvantaLog_Fail=fail\n");
    g_LibTranslate.SetLangPath(Path("lang.ini").c_str());
  }
  void TearDown() override {
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
    m_host.DestroyWindow();
    drv::Reset();
    EXPECT_FALSE(vyx::sim::IsLocked()) << "the lock is released on every path";
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  // The main window on the fleet after its first detection, with the sending-device tab shown.
  CPanflashSenderTab& Open(const vyx::SimFleet& fleet) {
    vyx::sim::InstallFleet(fleet);
    return OpenOnTheInstalledFleet();
  }
  CPanflashSenderTab& OpenOnTheInstalledFleet() {
    m_main = std::make_unique<CPanflashMain>(&m_host);
    m_main->SetCallbacker(&m_callbacker);
    EXPECT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    drv::AdvanceTime(100);
    drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), 1);
    return Page();
  }
  CPanflashSenderTab& Page() const { return *m_main->GetSenderTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_SENDER_LIST); }
  std::wstring State(int row) const { return drv::ListText(List(), row, 2); }
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> texts;
    for (const auto& m : drv::MessageBoxes()) texts.push_back(m.text);
    return texts;
  }
  // A pack of the class with the header the pack builder gives it (product class, model, file count).
  template <typename Pack = CDovraFileFwPack>
  std::wstring SavePack(const std::string& name, const std::vector<SectionSpec>& sections, BYTE model = 38,
                        BYTE productClass = 0, int fileCount = -1) {
    Pack pack;
    SPackHeader header;
    header.productClass = productClass;
    header.model = model;
    header.fileCount = static_cast<BYTE>(fileCount < 0 ? sections.size() : fileCount);
    pack.SetHeader(header);
    for (const SectionSpec& s : sections) {
      SSectionHeader h;
      h.length = static_cast<uint32_t>(s.image.size());
      h.hardware = s.hardware;
      EXPECT_TRUE(pack.SetSectionAt(pack.PositionOfType(s.type), h, s.image.data(), static_cast<int>(s.image.size())));
    }
    std::wstring path = Path(name);
    EXPECT_TRUE(pack.Save(path.c_str()));
    return path;
  }
  // A pack without sections made through the container's factory, for the header checks.
  std::wstring SaveHeaderOnlyPack(const std::string& name, BYTE productClass, BYTE model, BYTE fileCount = 1) {
    CFileFwPack container;
    EXPECT_TRUE(container.CreateModelPack(productClass, model, 0, 0));
    SPackHeader header;
    header.productClass = productClass;
    header.model = model;
    header.fileCount = fileCount;
    container.SetHeader(header);
    std::wstring path = Path(name);
    EXPECT_TRUE(container.Save(path.c_str()));
    return path;
  }
  // Checks the row's box as a user does and presses Upgrade with the pack chosen in the file dialog.
  void UpgradeRow(int row, const std::wstring& pack) {
    if (row >= 0) {
      EXPECT_TRUE(drv::ToggleCheck(List(), row));
    }
    drv::AnswerFileDialog(pack);
    EXPECT_TRUE(drv::Click(Page(), IDC_SENDER_UPGRADE));
  }
  // After every action the page is no longer busy, the window idle and the buttons back.
  void ExpectActionEnded() const {
    EXPECT_FALSE(Page().IsBusy());
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT)));
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
  }
  // Every upgrade log file of the program folder, one after the other.
  std::string LogText() const {
    std::string text;
    if (!std::filesystem::exists(m_dir + "/UpvantaLog")) return text;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/UpvantaLog")) {
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      text += ss.str();
    }
    return text;
  }
  const vyx::SimSenderCard& Device(int i) const { return vyx::sim::Fleet().links[0].devices.at(i); }
  bool Upgraded(int i) const { return Device(i).arm[0].ver == kArmV; }

  CDialog m_host;
  CSenderModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
};

}  // namespace sender_test
