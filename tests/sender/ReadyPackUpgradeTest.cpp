// The page's main road in a copy of the program folder: the default fleet upgraded from its shipped ready pack,
// chosen in the pack menu, first one Dovra card, then the whole cascade.
#include "../pages/PageFixture.h"
#include "core/SenderModel.h"
#include "sender/PanflashSenderTab.h"
#include "sender/SenderPageTables.h"
#include "sender/UpgradePackTreeNode.h"
#include "sender/resource.h"
#include "vyxdevice/SimFleet.h"
#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;

using page_test::T;

class ReadyPackRoad : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    fs::copy(PANFLASH_PROGRAM_DIR, m_dir, fs::copy_options::recursive);
    fs::remove_all(m_dir + "/UpvantaLog");
    // The library's own English texts from the copied folder, as the entry object picks them.
    const std::wstring lang = Folder() + L"\\Language\\Hw\\Upgrade\\Multi_eng.ini";
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    OpenOn(StartFleet(), 1);
  }
  virtual vyx::SimFleet StartFleet() const { return vyx::DefaultFleet(); }
  CPanflashSenderTab& Page() const { return *m_main->GetSenderTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_SENDER_LIST); }
  // Presses Upgrade and takes the first ready pack of the menu; the menu must offer it.
  void UpgradeWithReadyPack(int packIndex = 0) {
    const size_t menus = drv::PopupMenus().size();
    drv::AnswerPopupMenu(kFirstPackCommandId + packIndex);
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

// The built-in fleet's sending cards of one model: the USB link that carries them and the position of the model's
// pack in its folder's list (models that share a display name share the folder, in fleet order).
struct SFleetModel {
  int model = 0;
  int usbIndex = -1;
  int packIndex = 0;
};

SFleetModel FindInDefaultFleet(int model) {
  SFleetModel found{model};
  const vyx::SimFleet fleet = vyx::DefaultFleet();
  std::set<int> seen;
  int usb = 0, before = 0;
  for (const vyx::SimLink& link : fleet.links) {
    if (link.family != vyx::SimFamily::Sender || link.address != "usb") continue;
    const int index = usb++;
    if (link.devices.empty()) continue;
    const int id = link.devices[0].modelId;
    if (id == model && found.usbIndex < 0) {
      found.usbIndex = index;
      found.packIndex = before;
    }
    if (link.category == 2 && seen.insert(id).second && found.usbIndex < 0 && SenderTypeName(id) == SenderTypeName(model))
      ++before;
  }
  return found;
}

class ReadyPackModels : public ReadyPackRoad, public ::testing::WithParamInterface<int> {};

TEST_P(ReadyPackModels, EachModelTakesItsShippedPackThroughThePage) {
  const SFleetModel where = FindInDefaultFleet(GetParam());
  ASSERT_GE(where.usbIndex, 0) << "the built-in fleet has a device of the model";
  vyx::sim::PlugUsbLink(where.usbIndex);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_DETECT));
  ASSERT_GE(drv::ListRows(List()), 1);
  const std::wstring before = drv::ListText(List(), 0, 1);
  EXPECT_NE(before.find(L"1.00"), std::wstring::npos) << pf::FromWide(before, CP_UTF8);
  const SSenderModelRow* row = FindSenderModel(GetParam());
  ASSERT_NE(row, nullptr);
  const bool boards = row->formatter && row->formatter->formatVersions;
  const HWND boardList = Item(IDC_SENDER_BOARDS);
  drv::ClickRow(List(), 0);
  if (boards) {
    ASSERT_GT(drv::ListRows(boardList), 0);
    // The older cards write 1.00 as "1.0".
    EXPECT_EQ(drv::ListText(boardList, 0, 1).substr(0, 3), L"1.0");
  }

  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  UpgradeWithReadyPack(where.packIndex);
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  const std::wstring after = drv::ListText(List(), 0, 1);
  EXPECT_NE(after.find(L"1.01"), std::wstring::npos) << pf::FromWide(after, CP_UTF8);
  EXPECT_EQ(after.find(L"1.00"), std::wstring::npos) << pf::FromWide(after, CP_UTF8);
  drv::ClickRow(List(), 0);
  if (boards) {
    ASSERT_GT(drv::ListRows(boardList), 0);
    for (int r = 0; r < drv::ListRows(boardList); ++r) {
      SCOPED_TRACE(r);
      // "NA": the board has no program of that kind; the network line is no program of the pack.
      if (drv::ListText(boardList, r, 0).starts_with(L"Network")) continue;
      for (int column : {1, 2}) {
        const std::wstring text = drv::ListText(boardList, r, column);
        // The receiving card's row names its model before the version.
        const bool receiver = drv::ListText(boardList, r, 0) == L"Receiver" && text.ends_with(L" 1.01");
        EXPECT_TRUE(text == L"NA" || text.starts_with(L"1.01") || receiver)
            << pf::FromWide(drv::ListText(boardList, r, 0), CP_UTF8) << " " << column << ": " << pf::FromWide(text, CP_UTF8);
      }
    }
  }
  EXPECT_FALSE(Page().IsBusy());
}

// Every single-board model of category 2 that the library builds.
INSTANTIATE_TEST_SUITE_P(SingleBoard, ReadyPackModels,
                         ::testing::Values(150, 55, 30, 42, 21, 54, 60, 61, 64, 65, 22, 45, 53, 62, 59, 50, 51, 56, 66,
                                           69, 19, 34, 43, 24, 31, 16, 63, 39, 40, 41, 49, 20, 72, 23, 38));

// The older cards (category 1) and the HDMI receiving-card sender.
INSTANTIATE_TEST_SUITE_P(OlderCardsAndTheHdmiReceiver, ReadyPackModels, ::testing::Values(6, 7, 10, 11, 52));

// The send writes no status of its own: the row tells what the send did, a refused one included.
TEST_F(ReadyPackRoad, TheFontButtonSendsTheReceivingCardFontToTheHdmiReceiver) {
  const SFleetModel where = FindInDefaultFleet(52);
  ASSERT_GE(where.usbIndex, 0);
  vyx::sim::PlugUsbLink(where.usbIndex);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_DETECT));
  ASSERT_EQ(drv::ListRows(List()), 1);
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  EXPECT_TRUE(drv::Visible(Item(IDC_SENDER_FONT)));
  EXPECT_FALSE(drv::Visible(Item(IDC_SENDER_LOGO)));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_FONT));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text, CP_UTF8);
  const auto font = fs::file_size(m_dir + "/UpgradePack/RcvFont/TOTAL.bin");
  bool sent = false;
  for (const vyx::SimLink& link : vyx::sim::Fleet().links)
    for (const vyx::SimSenderCard& d : link.devices)
      for (const vyx::SimReceiverCard& r : d.receivers) sent = sent || (r.sideFiles.count(20) && r.sideFiles.at(20).length == font);
  EXPECT_TRUE(sent) << "the receiving card took the font file";
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_IDD1100_WriteOK"));
  EXPECT_FALSE(Page().IsBusy());

  vyx::sim::FailJob({-1, -1, vyx::SIM_TABLE_RECEIVER, static_cast<int>(vyx::SimReceiverOp::FileSend), -1}, E_FAIL);
  if (!drv::ListChecked(List(), 0)) {
    ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  }
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_FONT));
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_WriteFail"));
  EXPECT_FALSE(Page().IsBusy());
}

// Each multi-board controller of the controller fleet, alone on the plugged link, takes its ready pack; its
// board list, filled from the model's slot map, shows every board's new version afterwards.
struct SControllerRoad {
  int usbLink;
  const wchar_t* name;
  int boards;  // rows of the board list
};

void PrintTo(const SControllerRoad& c, std::ostream* os) { *os << pf::FromWide(c.name, CP_UTF8); }

class ControllerReadyPackRoad : public ReadyPackRoad, public ::testing::WithParamInterface<SControllerRoad> {
 protected:
  vyx::SimFleet StartFleet() const override {
    vyx::SimFleet fleet = vyx::ControllerFleet();
    fleet.usbLink = GetParam().usbLink;
    return fleet;
  }
  // The board rows' version cells, the network block's row left out (no program of the pack changes it).
  std::vector<std::wstring> BoardVersions() const {
    const HWND boards = Item(IDC_SENDER_BOARDS);
    std::vector<std::wstring> cells;
    for (int row = 0; row < drv::ListRows(boards); ++row) {
      if (drv::ListText(boards, row, 0) == L"Network") continue;
      for (int column : {1, 2}) {
        std::wstring text = drv::ListText(boards, row, column);
        if (!text.empty() && text != L"NA") cells.push_back(text);
      }
    }
    return cells;
  }
};

TEST_P(ControllerReadyPackRoad, TheControllerTakesItsShippedPackAndItsBoardListShowsTheNewVersions) {
  const SControllerRoad& c = GetParam();
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), std::wstring(c.name) + L" V1.00");
  drv::ClickRow(List(), 0);
  const HWND boards = Item(IDC_SENDER_BOARDS);
  EXPECT_EQ(drv::ListRows(boards), c.boards);
  const std::vector<std::wstring> before = BoardVersions();
  ASSERT_FALSE(before.empty());
  for (const std::wstring& cell : before) EXPECT_EQ(cell.substr(0, 4), L"1.00") << pf::FromWide(cell, CP_UTF8);

  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  UpgradeWithReadyPack();
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(drv::ListText(List(), 0, 1), std::wstring(c.name) + L" V1.01");
  EXPECT_FALSE(Page().IsBusy());
  drv::ClickRow(List(), 0);
  EXPECT_EQ(drv::ListRows(boards), c.boards);
  const std::vector<std::wstring> after = BoardVersions();
  EXPECT_EQ(after.size(), before.size());
  for (const std::wstring& cell : after) EXPECT_EQ(cell.substr(0, 4), L"1.01") << pf::FromWide(cell, CP_UTF8);
  const std::string log = LogText();
  EXPECT_NE(log.find("succeeded"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Controllers, ControllerReadyPackRoad,
                         ::testing::Values(SControllerRoad{0, L"TorbelNolOra", 14},
                                           SControllerRoad{1, L"TorbelNolIlk", 16},
                                           SControllerRoad{2, L"TorbelNol", 15}, SControllerRoad{3, L"TorbelGub", 10},
                                           SControllerRoad{4, L"OlvanRikKel", 9}, SControllerRoad{5, L"OlvanRik", 14}),
                         [](const auto& info) { return pf::FromWide(info.param.name, CP_UTF8); });

// The controllers that take the programs chosen in the version-info dialog: each alone on the plugged link takes
// its ready pack with the dialog's first choice (the programs whose versions differ); TorbelNolAce a second time
// with two programs ticked by hand, which alone change.
struct SChosenRoad {
  int usbLink;
  const wchar_t* name;
};

void PrintTo(const SChosenRoad& c, std::ostream* os) { *os << pf::FromWide(c.name, CP_UTF8); }

class ChosenProgramsRoad : public ReadyPackRoad, public ::testing::WithParamInterface<SChosenRoad> {
 protected:
  vyx::SimFleet StartFleet() const override {
    vyx::SimFleet fleet = vyx::ControllerFleet();
    fleet.usbLink = GetParam().usbLink;
    return fleet;
  }
  // Presses Upgrade, takes the ready pack and lets `choose` act in the version-info dialog before OK.
  void UpgradeChoosing(const std::function<void(CDialog&)>& choose) {
    drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [choose](CDialog& dlg) {
      if (choose) choose(dlg);
      EXPECT_TRUE(drv::Click(dlg, IDOK));
    });
    UpgradeWithReadyPack();
    ASSERT_FALSE(drv::OpenedDialogs().empty());
    EXPECT_EQ(drv::OpenedDialogs().back(), static_cast<UINT>(IDD_UPGRADE_PROGRAM_LIST));
  }
  static const vyx::SimSenderCard& Device() { return vyx::sim::Fleet().links.at(GetParam().usbLink).devices.at(0); }
};

TEST_P(ChosenProgramsRoad, TheDialogsChoiceIsWhatTheDeviceTakes) {
  const SChosenRoad& c = GetParam();
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), std::wstring(c.name) + L" V1.00");
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  UpgradeChoosing(nullptr);
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(drv::ListText(List(), 0, 1), std::wstring(c.name) + L" V1.01");
  // The pack builder has no rows for the processors' HDMI cards (kinds 16 to 19), so their ready packs hold none.
  const bool processor = c.usbLink != 6;
  auto expected = [&](const vyx::SimProgram& p) { return processor && p.kind >= 16 && p.kind <= 19 ? 0 : 1; };
  for (const vyx::SimProgram& p : Device().arm) EXPECT_EQ(p.ver.minor, expected(p)) << "ARM " << p.kind;
  for (const vyx::SimProgram& p : Device().fpga)
    EXPECT_EQ(p.ver.minor, expected(p)) << "FPGA " << p.kind << "/" << +p.sub;
  EXPECT_FALSE(Page().IsBusy());
  const std::string log = LogText();
  EXPECT_NE(log.find("succeeded"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Controllers, ChosenProgramsRoad,
                         ::testing::Values(SChosenRoad{6, L"TorbelNol Ace"}, SChosenRoad{7, L"OlvanRik Ace"},
                                           SChosenRoad{8, L"Ulvex"}, SChosenRoad{9, L"OlvanRik Ace_Duo"}),
                         [](const auto& info) {
                           std::string name = pf::FromWide(info.param.name, CP_UTF8);
                           std::erase(name, ' ');
                           return name;
                         });

// The facade hands the dialog's choice to the procedure it made: with only Main-ARM and Back-FPGA ticked by hand,
// the TorbelNolAce device takes those two programs and keeps the others.
class ChosenByHand : public ReadyPackRoad {
 protected:
  vyx::SimFleet StartFleet() const override {
    vyx::SimFleet fleet = vyx::ControllerFleet();
    fleet.usbLink = 6;
    return fleet;
  }
};

TEST_F(ChosenByHand, OnlyTheProgramsTickedInTheDialogAreWritten) {
  ASSERT_EQ(drv::ListText(List(), 0, 1), L"TorbelNol Ace V1.00");
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [](CDialog& dlg) {
    const HWND programs = drv::Item(dlg, IDC_PROGRAMS_LIST);
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(programs));
    EXPECT_TRUE(drv::Click(dlg, IDC_PROGRAMS_SELECT_NONE));
    for (int row = 0; row < list->GetItemCount(); ++row) {
      const int code = static_cast<int>(list->GetItemData(row));
      if (code == 34 || code == 41) { EXPECT_TRUE(drv::ToggleCheck(programs, row)); }
    }
    EXPECT_TRUE(drv::Click(dlg, IDOK));
  });
  UpgradeWithReadyPack();
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_UpgradeOK"));
  const vyx::SimSenderCard& device = vyx::sim::Fleet().links.at(6).devices.at(0);
  for (const vyx::SimProgram& p : device.arm) EXPECT_EQ(p.ver.minor, p.kind == 0 ? 1 : 0) << "ARM " << p.kind;
  for (const vyx::SimProgram& p : device.fpga) EXPECT_EQ(p.ver.minor, p.kind == 240 ? 1 : 0) << "FPGA " << p.kind;
  const CSenderManagement& facade = Page().GetManagement();
  EXPECT_EQ(facade.GetSelection().flags, SUpgradeSelection{}.flags) << "the facade keeps no choice of its own";
  ASSERT_NE(facade.GetInner(), nullptr);
  EXPECT_TRUE(facade.GetInner()->GetSelection().IsChosen(34));
  EXPECT_FALSE(facade.GetInner()->GetSelection().IsChosen(36));
}

}  // namespace
