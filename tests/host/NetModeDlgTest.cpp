// The network-card dialog: the card list with its notes, the remembered card, hand and automatic choice.
#include "HostFixture.h"
#include "PanrenewCallbacker.h"
#include "PanrenewNetModeDlg.h"
#include "mfc/TestDriver.h"
#include "resource.h"

#include <functional>

using namespace hosttest;
namespace drv = pf::test;

namespace {

class NetModeDialog : public HostFixture {
 protected:
  // The base goes first because it resets g_SysConfig and places the language files; the language
  // can only be set and loaded after that.
  void SetUp() override {
    HostFixture::SetUp();
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    g_SysConfig.Language = L"English";
    LoadLanguage();
    // The position in this list is the row in the dialog, 0 to 8. Names and rows part at the end:
    // eth10 is row 8.
    pf::SetNicAdaptersForTest({
        {"eth0", "Card A", 100, true},
        {"eth1", "Card B", 1000, true},
        {"bad", "Card C", 0, false},
        {"eth3", "Card D", NIC_SPEED_DISCONNECTED, true},
        {"eth4", "Card E", NIC_SPEED_UNREACHABLE, true},
        {"eth5", "Card F", NIC_SPEED_DISABLED, true},
        {"eth6", "Card G", NIC_SPEED_INFO_ERROR, true},
        {"eth7", "Card H", 0, true},
        {"eth10", "Card I", 10, true},
    });
    // Drops the saves counted during the setup, so that a later Take counts only what the test
    // caused.
    m_saves->Take();
  }
  void TearDown() override {
    drv::Reset();
    HostFixture::TearDown();
  }

  // The answer is registered before DoModal, which returns only once the dialog has ended. The
  // body runs inside the open dialog; then Escape must leave it open, and EndDialog closes it. An
  // ASSERT that fails in the body leaves only the body, so the dialog is still closed.
  void Run(const std::function<void(CDialog&)>& body) {
    drv::AnswerDialog(IDD_NETMODE, [&](CDialog& dlg) {
      body(dlg);
      drv::Key(dlg.GetSafeHwnd(), VK_ESCAPE);
      EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd())) << "Escape closed the dialog";
      dlg.EndDialog(IDOK);
    });
    CPanrenewNetModeDlg dialog(&m_callbacker, m_callbacker.GetTranslation());
    dialog.DoModal();
  }
  // A window without state gives an empty list, so a missing list box shows up as a failed
  // comparison and not as a crash.
  static std::vector<std::wstring> Lines(HWND listBox) {
    const pf::WindowState* s = pf::GetWindowState(listBox);
    return s ? s->strings : std::vector<std::wstring>{};
  }

  // Constructed with the fixture, before SetUp runs, and shared by all dialogs that one test
  // opens.
  CPanrenewCallbacker m_callbacker;
};

TEST_F(NetModeDialog, ListsEveryCardWithItsSpeedNoteAndMarksTheRememberedOne) {
  g_SysConfig.NicName = L"\\Device\\NPF_eth1";
  Run([&](CDialog& dlg) {
    HWND combo = drv::Item(dlg, IDC_NIC_COMBO);
    // Every adapter keeps its row, even the unreadable one, which shows an error text instead of
    // its name. A speed of 0 adds no note, and 1000 reads as gigabit.
    EXPECT_EQ(drv::ComboItems(combo), (std::vector<std::wstring>{
                                          L"Card A (Speed:100M)",
                                          L"Card B (Gigabit)",
                                          L"Get Net Card Information Error",
                                          L"Card D (Disconnected)",
                                          L"Card E (Unreachable)",
                                          L"Card F (Disabled)",
                                          L"Card G (Information error)",
                                          L"Card H",
                                          L"Card I (Speed:10M)",
                                      }));
    EXPECT_EQ(drv::CurSel(combo), 1);
    EXPECT_EQ(Lines(drv::Item(dlg, IDC_NIC_MESSAGES)),
              std::vector<std::wstring>{L"A gigabit network card is recommended."});
    EXPECT_EQ(drv::Text(dlg.GetSafeHwnd()), L"Network Card Settings");
  });
}

TEST_F(NetModeDialog, ARememberedCardThatIsGoneIsShownExpiredAndSelected) {
  // A gone card whose name begins with listed ones (eth1, eth10) is none of them.
  g_SysConfig.NicName = L"\\Device\\NPF_eth100";
  g_SysConfig.NicDesp = L"Old card";
  Run([&](CDialog& dlg) {
    HWND combo = drv::Item(dlg, IDC_NIC_COMBO);
    auto items = drv::ComboItems(combo);
    // Nine cards plus the expired one, which comes last as row 9. Had eth100 been matched by its
    // beginning, there would be nine rows, with row 1 or row 8 selected.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.back(), L"Old card (Expired)");
    EXPECT_EQ(drv::CurSel(combo), 9);
  });
}

TEST_F(NetModeDialog, NoRememberedCardSelectsNothing) {
  Run([&](CDialog& dlg) { EXPECT_EQ(drv::CurSel(drv::Item(dlg, IDC_NIC_COMBO)), -1); });
}

TEST_F(NetModeDialog, AChoiceSavesTheCardOfThatRowButLeavesTheSender) {
  // A remembered card that is gone adds the expired row 9, which is needed further down.
  g_SysConfig.NicName = L"\\Device\\NPF_gone";
  g_SysConfig.NicDesp = L"Old card";
  Run([&](CDialog& dlg) {
    HWND combo = drv::Item(dlg, IDC_NIC_COMBO);
    // The rows after the unreadable card still save their own card.
    ASSERT_TRUE(drv::SelectCombo(combo, 3));
    EXPECT_EQ(g_SysConfig.NicName, L"\\Device\\NPF_eth3");
    EXPECT_EQ(g_SysConfig.NicDesp, L"Card D");
    EXPECT_EQ(g_SysConfig.NicNum, 3);
    // One choice makes exactly three saves of the settings file. Code that joins or splits them
    // has to change this number.
    EXPECT_EQ(m_saves->Take(), 3);
    // A choice by hand only stores the card; the sender is not started on it.
    EXPECT_EQ(pf::NicSenderAdapter(), "");

    // The error row and the expired row name no card.
    for (int row : {2, 9}) {
      ASSERT_TRUE(drv::SelectCombo(combo, row));
      EXPECT_EQ(g_SysConfig.NicName, L"\\Device\\NPF_eth3") << row;
      EXPECT_EQ(m_saves->Take(), 0) << row;
    }
  });
}

TEST_F(NetModeDialog, AutoSelectReportsTheChosenCardOrThatNoneIsNeeded) {
  Run([&](CDialog& dlg) {
    HWND messages = drv::Item(dlg, IDC_NIC_MESSAGES);
    // Fresh settings are not in network card mode, so the click only reports this and remembers no
    // card. The button must be usable again afterwards.
    ASSERT_TRUE(drv::Click(dlg, IDC_NIC_AUTOSELECT));
    EXPECT_EQ(Lines(messages), std::vector<std::wstring>{L"Not in network card mode; no card needs to be chosen."});
    EXPECT_TRUE(g_SysConfig.NicName.IsEmpty());
    EXPECT_TRUE(drv::Enabled(drv::Item(dlg, IDC_NIC_AUTOSELECT)));
  });
  // Zero is network card mode, so the same click in a new dialog now does choose a card.
  g_SysConfig.SenderCardMode = 0;
  Run([&](CDialog& dlg) {
    HWND messages = drv::Item(dlg, IDC_NIC_MESSAGES);
    ASSERT_TRUE(drv::Click(dlg, IDC_NIC_AUTOSELECT));
    // The hint is not repeated after an automatic choice.
    EXPECT_EQ(Lines(messages), (std::vector<std::wstring>{L"Connected the gigabit card:", L"Card B"}));
    EXPECT_EQ(g_SysConfig.NicName, L"\\Device\\NPF_eth1");
    // Unlike a choice by hand, the automatic one also starts the sender, and the selection in the
    // list follows it.
    EXPECT_EQ(pf::NicSenderAdapter(), "eth1");
    EXPECT_EQ(drv::CurSel(drv::Item(dlg, IDC_NIC_COMBO)), 1);
  });
}

TEST_F(NetModeDialog, TheHintReturnsAfterAHandChoice) {
  g_SysConfig.NicName = L"\\Device\\NPF_eth0";
  // The choice of row 1 is remembered in g_SysConfig when this dialog closes. The second dialog
  // starts from it and must show the hint, although the card is already a gigabit one.
  Run([&](CDialog& dlg) { ASSERT_TRUE(drv::SelectCombo(drv::Item(dlg, IDC_NIC_COMBO), 1)); });
  Run([&](CDialog& dlg) {
    EXPECT_EQ(Lines(drv::Item(dlg, IDC_NIC_MESSAGES)),
              std::vector<std::wstring>{L"A gigabit network card is recommended."});
  });
}

}  // namespace
