// The page's main road in a copy of the program folder: the default fleet upgraded from its shipped ready pack,
// chosen in the pack menu, first one Dovra card, then the whole cascade; then each older card and the HDMI
// receiving-card sender on its own link.
#include "../TempFolder.h"
#include "core/LibTranslate.h"
#include "core/PanflashMain.h"
#include "core/resource.h"
#include "mfc/TestDriver.h"
#include "sender/PanflashSenderTab.h"
#include "sender/UpgradePackTreeNode.h"
#include "sender/resource.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;

constexpr UINT kHostTemplate = 0x7E03;
const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

class CSenderModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }

class ReadyPackRoad : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    fs::copy(PANFLASH_PROGRAM_DIR, m_dir, fs::copy_options::recursive);
    fs::remove_all(m_dir + "/UpvantaLog");
    pf::SetModuleFileNameForTest((Folder() + L"\\Panflash").c_str());
    // The library's own English texts from the copied folder, as the entry object picks them.
    const std::wstring lang = Folder() + L"\\Language\\Hw\\Upgrade\\Multi_eng.ini";
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    vyx::SimFleet fleet = vyx::DefaultFleet();
    fleet.usbLink = UsbLink();
    vyx::sim::InstallFleet(fleet);
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    m_main = std::make_unique<CPanflashMain>(&m_host);
    m_main->SetCallbacker(&m_callbacker);
    ASSERT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    drv::AdvanceTime(100);
    drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), 1);
  }
  void TearDown() override {
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
    m_host.DestroyWindow();
    drv::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  // Which "usb" link of the default fleet answers.
  virtual int UsbLink() const { return 0; }
  CPanflashSenderTab& Page() const { return *m_main->GetSenderTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_SENDER_LIST); }
  // Presses Upgrade and takes the first ready pack of the menu; the menu must offer it.
  void UpgradeWithReadyPack() {
    const size_t menus = drv::PopupMenus().size();
    drv::AnswerPopupMenu(kFirstPackCommandId);
    EXPECT_TRUE(drv::Click(Page(), IDC_SENDER_UPGRADE));
    ASSERT_EQ(drv::PopupMenus().size(), menus + 1) << "the ready-pack menu opened";
    for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text, CP_UTF8);
  }
  std::string LogText() const {
    std::string text;
    if (!fs::exists(m_dir + "/UpvantaLog")) return text;
    for (const auto& entry : fs::directory_iterator(m_dir + "/UpvantaLog")) {
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      text += ss.str();
    }
    return text;
  }

  CDialog m_host;
  CSenderModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
};

TEST_F(ReadyPackRoad, OneCardThenTheCascadeTakeTheShippedPackFromTheMenu) {
  ASSERT_EQ(drv::ListRows(List()), 2);
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"Dovra V1.00");
  EXPECT_EQ(drv::ListText(List(), 1, 1), L"Dovra V1.00");
  const std::wstring ok = T(L"IDS_UpgradeOK");
  ASSERT_FALSE(ok.empty());

  ASSERT_TRUE(drv::ToggleCheck(List(), 1));
  UpgradeWithReadyPack();
  EXPECT_EQ(drv::ListText(List(), 1, 2), ok);
  EXPECT_EQ(drv::ListText(List(), 0, 2), L"");
  EXPECT_EQ(drv::ListText(List(), 1, 1), L"Dovra V1.01") << "read again from the device after the run";
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"Dovra V1.00");
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  EXPECT_FALSE(Page().IsBusy());
  EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
  // The board list of the upgraded device shows the pack's ARM and FPGA versions.
  drv::ClickRow(List(), 1);
  const HWND boards = Item(IDC_SENDER_BOARDS);
  ASSERT_GT(drv::ListRows(boards), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.01");
  EXPECT_EQ(drv::ListText(boards, 0, 2).substr(0, 4), L"1.01");
  drv::ClickRow(List(), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.00");

  const std::string log = LogText();
  EXPECT_NE(log.find("Device 2:Dovra V1.00 to dovra_V1.01 succeeded"), std::string::npos) << log;
  EXPECT_EQ(log.find("Device 1:"), std::string::npos) << log;

  drv::ToggleCheck(List(), 1);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_SELECT_ALL));
  UpgradeWithReadyPack();
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(drv::ListText(List(), row, 2), ok);
    EXPECT_EQ(drv::ListText(List(), row, 1), L"Dovra V1.01");
  }
  const std::string both = LogText();
  EXPECT_NE(both.find("Device 1:Dovra V1.00 to dovra_V1.01 succeeded"), std::string::npos) << both;
  EXPECT_NE(both.find("Device 2:Dovra V1.01 to dovra_V1.01 succeeded"), std::string::npos) << both;
}

struct SOneCardCase {
  int model;
  const wchar_t* before;  // the device row's text
  const wchar_t* after;
  bool boards;            // the board list shows its programs (ARM column, FPGA column)
};

// The default fleet's "usb" link whose first device is of this model.
int UsbLinkOf(int model) {
  int usb = 0;
  for (const vyx::SimLink& link : vyx::DefaultFleet().links) {
    if (link.family != vyx::SimFamily::Sender || link.address != "usb") continue;
    if (!link.devices.empty() && link.devices[0].modelId == model) return usb;
    ++usb;
  }
  return -1;
}

class OneCardRoad : public ReadyPackRoad, public ::testing::WithParamInterface<SOneCardCase> {
 protected:
  int UsbLink() const override { return UsbLinkOf(GetParam().model); }
};

TEST_P(OneCardRoad, TheCardTakesItsShippedPackAndShowsTheNewVersions) {
  const SOneCardCase& c = GetParam();
  ASSERT_GE(UsbLink(), 0);
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), c.before);
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  UpgradeWithReadyPack();
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(drv::ListText(List(), 0, 1), c.after);
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  const HWND boards = Item(IDC_SENDER_BOARDS);
  if (c.boards) {
    drv::ClickRow(List(), 0);
    ASSERT_GT(drv::ListRows(boards), 0);
    EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.01");
    EXPECT_EQ(drv::ListText(boards, 0, 2).substr(0, 4), L"1.01");
  }
  const vyx::SimSenderCard& card = vyx::sim::Fleet().links.at(static_cast<size_t>(UsbLink())).devices.at(0);
  for (const vyx::SimReceiverCard& r : card.receivers) EXPECT_EQ(r.ver, (vyx::SimVersion{1, 1, 0}));
  EXPECT_NE(LogText().find("succeeded"), std::string::npos) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    OlderCardsAndTheHdmiReceiver, OneCardRoad,
    ::testing::Values(SOneCardCase{6, L"BrellKav V1.00 (ARM: 1.0(1) FPGA: 1.0)", L"BrellKav V1.01 (ARM: 1.01(0) FPGA: 1.01)", false},
                      SOneCardCase{7, L"BrellMot V1.00 (ARM: 1.0(1) FPGA: 1.0)", L"BrellMot V1.01 (ARM: 1.01(0) FPGA: 1.01)", false},
                      SOneCardCase{10, L"Wembra V1.00", L"Wembra V1.01", true},
                      SOneCardCase{11, L"BrellMotZel V1.00", L"BrellMotZel V1.01", true},
                      SOneCardCase{52, L"FendraMav V1.00", L"FendraMav V1.01", true}));

class HdmiReceiverRoad : public ReadyPackRoad {
 protected:
  int UsbLink() const override { return UsbLinkOf(52); }
};

TEST_F(HdmiReceiverRoad, TheFontButtonSendsTheReceivingCardFontToTheCard) {
  ASSERT_EQ(drv::ListRows(List()), 1);
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  EXPECT_TRUE(drv::Visible(Item(IDC_SENDER_FONT)));
  EXPECT_FALSE(drv::Visible(Item(IDC_SENDER_LOGO)));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_FONT));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text, CP_UTF8);
  const auto font = fs::file_size(m_dir + "/UpgradePack/RcvFont/TOTAL.bin");
  const vyx::SimSenderCard& card = vyx::sim::Fleet().links.at(static_cast<size_t>(UsbLink())).devices.at(0);
  ASSERT_EQ(card.receivers.size(), 1u);
  EXPECT_EQ(card.receivers[0].font.length, font);
  EXPECT_FALSE(Page().IsBusy());
}

}  // namespace
