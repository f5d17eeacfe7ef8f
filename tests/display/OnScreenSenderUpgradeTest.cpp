// The sending-device page's main road done with the mouse on the drawn window: the library's window on the
// default fleet in a copy of the program folder, clicked through tab, detection, check box, Upgrade and pack menu.
#include "OnScreenFixture.h"
#include "ViewClicks.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/LibTranslate.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/FileDialog.h"
#include "mfc/TestDriver.h"
#include "sender/DlgPasswordEnter.h"
#include "sender/DlgProcessorUpgradeList.h"
#include "sender/PanflashSenderTab.h"
#include "sender/UpgradePackTreeNode.h"
#include "sender/resource.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/MessageQueue.h"
#include "win32/Module.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

using view_clicks::ClickAt;
using view_clicks::DarkPixelsOnShot;

class OnScreenSenderUpgrade : public OnScreenPageTest {
 protected:
  OnScreenSenderUpgrade() : OnScreenPageTest("sender") {}
  void SetUp() override {
    OnScreenPageTest::SetUp();
    if (IsSkipped()) return;
    OpenOn(vyx::DefaultFleet());  // with the first detection after start
  }
  CPanflashSenderTab& Page() const { return *m_main->GetSenderTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_SENDER_LIST); }

  // Inside the pack menu's own loop: the model's entry opens the ready packs, then the first pack is taken.
  // A menu that never shows what is expected, or a dialog on the way, is dismissed so that the run cannot hang.
  void AnswerPackMenuWithTheMouse() {
    m_hook = pf::AddPeekHook([this] {
      if (m_inHook) return;
      if (drv::ActiveModal() && !m_modalExpected && ++m_modalTurns == 50) {
        ADD_FAILURE() << "a dialog opened on the way";
        Router().KeyDown(VK_ESCAPE);
      }
      if (!Router().Tracking()) return;
      m_inHook = true;
      const auto& menus = Router().Menus();
      if (menus.size() == 1 && !m_openedPacks) {
        m_openedPacks = true;
        ClickAt(pf::display::PopupItemRect(menus[0].menu, menus[0].rect, 1));
      } else if (menus.size() == 2 && !m_tookPack) {
        m_tookPack = true;
        ClickAt(pf::display::PopupItemRect(menus[1].menu, menus[1].rect, 0));
      } else if (++m_idleTurns > 200) {
        ADD_FAILURE() << "the pack menu did not show the model's packs";
        Router().KeyDown(VK_ESCAPE);
      }
      m_inHook = false;
    }, true);  // also from the menu loop when the press came in through the display's own look at its input
  }

  // Ticks the one device, presses Upgrade and takes its ready pack from the menu; the device ends with `newText`.
  void UpgradeTheOnlyDeviceWithTheMouse(const std::wstring& newText) {
    ClickAt(pf::display::ListCheckBoxRect(List(), 0));
    ASSERT_TRUE(drv::ListChecked(List(), 0));
    AnswerPackMenuWithTheMouse();
    ClickAt(pf::display::ViewRect(Item(IDC_SENDER_UPGRADE)));
    EXPECT_TRUE(m_tookPack);
    for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
    EXPECT_EQ(drv::ListText(List(), 0, 2), g_LibTranslate.TranslateString(L"IDS_UpgradeOK").str());
    EXPECT_EQ(drv::ListText(List(), 0, 1), newText);
  }

  bool m_openedPacks = false, m_tookPack = false, m_modalExpected = false;
  int m_idleTurns = 0, m_modalTurns = 0;
};

TEST_F(OnScreenSenderUpgrade, ClickedThroughTabDetectCheckUpgradeAndPackMenuTheCardTakesTheReadyPack) {
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ASSERT_TRUE(drv::Visible(List())) << "the sending-device page is shown";
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 2);
  EXPECT_EQ(drv::ListText(List(), 1, 1), L"Dovra V1.00");

  ClickAt(pf::display::ListCheckBoxRect(List(), 1));
  ASSERT_TRUE(drv::ListChecked(List(), 1));
  AnswerPackMenuWithTheMouse();
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_UPGRADE)));
  EXPECT_TRUE(m_openedPacks);
  EXPECT_TRUE(m_tookPack);
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);

  EXPECT_EQ(drv::ListText(List(), 1, 2), g_LibTranslate.TranslateString(L"IDS_UpgradeOK").str());
  EXPECT_EQ(drv::ListText(List(), 1, 1), L"Dovra V1.01");
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"Dovra V1.00");
  EXPECT_FALSE(Page().IsBusy());

  // The picture shows the result: the state cell of the row is drawn with its text.
  EXPECT_GT(DarkPixelsOnShot((m_dir / "sender_upgrade.png").string(), pf::display::ListCellRect(List(), 1, 2)), 20)
      << "the result text is drawn in the row";
}

TEST_F(OnScreenSenderUpgrade, EveryButtonLabelOfEveryPageFitsInsideItsButton) {
  std::vector<HWND> pending{m_main->GetSafeHwnd()};
  int buttons = 0;
  while (!pending.empty()) {
    HWND h = pending.back();
    pending.pop_back();
    const pf::WindowState* s = pf::GetWindowState(h);
    for (HWND c : s->children) pending.push_back(c);
    const DWORD type = s->style & BS_TYPEMASK;
    if (s->kind != pf::WndClass::Button || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) || s->text.empty())
      continue;
    ++buttons;
    const std::wstring label = pf::display::StripMnemonic(s->text);
    EXPECT_LE(pf::display::TextWidth(label) + 6, s->rect.right - s->rect.left) << pf::FromWide(label);
  }
  EXPECT_GT(buttons, 10);
}

TEST_F(OnScreenSenderUpgrade, ASlowWriteWithNoInputShowsItsProgressMovingInTheFrames) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  for (auto& link : fleet.links)
    for (auto& device : link.devices) device.rateBytesPerSec = 150000;
  vyx::sim::InstallFleet(fleet);
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 2);
  ClickAt(pf::display::ListCheckBoxRect(List(), 1));
  // Once the pack is taken no input comes: every frame drawn from then on is the run's own.
  std::vector<std::wstring> drawn;
  pf::display::SetFrameObserver([&] {
    if (m_tookPack && !Router().Tracking()) drawn.push_back(drv::ListText(List(), 1, 2));
  });
  AnswerPackMenuWithTheMouse();
  // The press comes from the window system, so the run starts from the display's own look at its input, inside the
  // message loop's peek, as in the program.
  const RECT upgrade = pf::display::ViewRect(Item(IDC_SENDER_UPGRADE));
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = (upgrade.left + upgrade.right) / 2;
    e.button.y = (upgrade.top + upgrade.bottom) / 2;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  for (int turn = 0; turn < 2000 && !m_tookPack; ++turn) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    usleep(1000);
  }
  pf::display::SetFrameObserver({});
  ASSERT_TRUE(m_tookPack);
  EXPECT_EQ(drv::ListText(List(), 1, 2), g_LibTranslate.TranslateString(L"IDS_UpgradeOK").str());
  std::set<std::wstring> progress;
  for (const auto& text : drawn)
    if (text.find(L'%') != std::wstring::npos) progress.insert(text);
  EXPECT_GE(progress.size(), 3u) << "frames drawn during the run: " << drawn.size();
}

TEST_F(OnScreenSenderUpgrade, AnIdleWindowDrawsNoFramesAndAChangeDrawsOne) {
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  // Settled: whatever the window system still had to say (exposure, focus) has been drawn.
  uint64_t seen = pf::display::FrameCount();
  for (int quiet = 0, turns = 0; quiet < 10 && turns < 50; ++turns) {
    pf::WaitForMessage(100);
    quiet = pf::display::FrameCount() == seen ? quiet + 1 : 0;
    seen = pf::display::FrameCount();
  }
  // A second of the idle wait draws nothing. The window system may still expose the window late on a loaded
  // machine, so one of three seconds must be quiet; a window that draws while idle is never quiet.
  bool quietSecond = false;
  for (int attempt = 0; attempt < 3 && !quietSecond; ++attempt) {
    seen = pf::display::FrameCount();
    for (int i = 0; i < 10; ++i) pf::WaitForMessage(100);
    quietSecond = pf::display::FrameCount() == seen;
  }
  EXPECT_TRUE(quietSecond);
  ::SetWindowTextW(Item(IDC_SENDER_TIP), L"changed without input");
  pf::WaitForMessage(50);
  EXPECT_EQ(pf::display::FrameCount(), seen + 1);
  for (int i = 0; i < 3; ++i) pf::WaitForMessage(50);
  EXPECT_EQ(pf::display::FrameCount(), seen + 1);
}

TEST_F(OnScreenSenderUpgrade, TabMovesTheFocusThroughTheEnabledControlsOfThePageInOrder) {
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 2);
  auto walk = [&](int steps, bool shift) {
    std::vector<HWND> order;
    for (int i = 0; i < steps; ++i) {
      Router().KeyDown(VK_TAB, shift);
      drv::Pump();
      order.push_back(pf::GetFocusWindow());
    }
    return order;
  };
  // Nothing ticked: Upgrade and Read back are disabled and skipped.
  ASSERT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
  ASSERT_TRUE(drv::Focus(Item(IDC_SENDER_DETECT)));
  const std::vector<HWND> untickedOrder{Item(IDC_SENDER_SELECT_ALL), List(), Item(IDC_SENDER_BOARDS)};
  EXPECT_EQ(walk(3, false), untickedOrder);
  // A ticked device enables them, and Shift+Tab walks back.
  ClickAt(pf::display::ListCheckBoxRect(List(), 1));
  ASSERT_TRUE(drv::Focus(Item(IDC_SENDER_DETECT)));
  const std::vector<HWND> tickedOrder{Item(IDC_SENDER_UPGRADE), Item(IDC_SENDER_READ_BACK), Item(IDC_SENDER_SELECT_ALL),
                                      List()};
  EXPECT_EQ(walk(4, false), tickedOrder);
  const std::vector<HWND> back{Item(IDC_SENDER_SELECT_ALL), Item(IDC_SENDER_READ_BACK), Item(IDC_SENDER_UPGRADE),
                               Item(IDC_SENDER_DETECT)};
  EXPECT_EQ(walk(4, true), back);
  // Space presses the focused button: Detect runs again and the list is refilled.
  ASSERT_EQ(pf::GetFocusWindow(), Item(IDC_SENDER_DETECT));
  Router().KeyDown(VK_SPACE);
  drv::Pump();
  EXPECT_EQ(drv::ListRows(List()), 2);
  EXPECT_FALSE(drv::ListChecked(List(), 1));
}

// Keys pressed on the window system, as it sends them: a key press and the text it types.
void PressKeys(const char* text) {
  for (const char* c = text; *c; ++c) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = static_cast<SDL_Keycode>(*c);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.text[0] = *c;
    ASSERT_EQ(SDL_PushEvent(&typed), 1) << SDL_GetError();
  }
}

TEST_F(OnScreenSenderUpgrade, ThePasswordDialogOpenedFromThePackMenuTakesTheTypedKeysAtOnceEachOnce) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  for (auto& link : fleet.links)
    for (auto& device : link.devices) device.password = vyx::SimPassword{true, false, "1234"};
  vyx::sim::InstallFleet(fleet);
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 2);
  ClickAt(pf::display::ListCheckBoxRect(List(), 1));
  m_modalExpected = true;
  AnswerPackMenuWithTheMouse();
  // The dialog is typed into at once, with no click into its field; what the field holds is read before OK.
  bool pressed = false;
  int turns = 0;
  std::wstring typed = L"(no dialog)";
  const int typing = pf::AddPeekHook([&] {
    if (m_inHook || !drv::ActiveModal()) return;
    auto* dialog = dynamic_cast<CDlgPasswordEnter*>(drv::ActiveModal());
    if (!dialog) {
      // What comes after a wrong password is told on the way out, not waited on.
      if (++m_modalTurns % 50 == 0) Router().KeyDown(VK_ESCAPE);
      return;
    }
    m_inHook = true;
    if (!pressed) {
      pressed = true;
      PressKeys("1234");
    } else if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 && ++turns == 5) {
      typed = drv::Text(drv::Item(*dialog, IDC_PASSWORD_EDIT));
      ClickAt(pf::display::ViewRect(drv::Item(*dialog, IDC_PASSWORD_OK)));
    } else if (turns > 5 && turns < 100) {
      ++turns;
    } else if (turns == 100) {
      ADD_FAILURE() << "the password dialog stayed open";
      dialog->EndDialog(IDCANCEL);
    }
    m_inHook = false;
  }, true);
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_UPGRADE)));
  pf::RemovePeekHook(typing);
  EXPECT_TRUE(pressed) << "the password dialog opened";
  EXPECT_EQ(typed, L"1234");
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  EXPECT_EQ(drv::ListText(List(), 1, 2), g_LibTranslate.TranslateString(L"IDS_UpgradeOK").str());
}

// The n-th "usb" sender link of the built-in fleet whose cards are of this model.
int UsbLinkOf(int model) {
  int usb = 0;
  for (const vyx::SimLink& link : vyx::DefaultFleet().links) {
    if (link.family != vyx::SimFamily::Sender || link.address != "usb") continue;
    if (!link.devices.empty() && link.devices[0].modelId == model) return usb;
    ++usb;
  }
  return -1;
}

TEST_F(OnScreenSenderUpgrade, ABrellVogBoxTakesItsReadyPackAndItsBoardListShowsTheNewVersions) {
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ASSERT_TRUE(drv::Visible(List()));
  const int link = UsbLinkOf(50);
  ASSERT_GE(link, 0);
  vyx::sim::PlugUsbLink(link);
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"BrellVog V1.00");
  const HWND boards = Item(IDC_SENDER_BOARDS);
  ASSERT_TRUE(drv::Visible(boards)) << "the model shows its boards";
  ASSERT_GT(drv::ListRows(boards), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 1), L"1.00(1)");

  UpgradeTheOnlyDeviceWithTheMouse(L"BrellVog V1.01");

  ClickAt(pf::display::ListCellRect(List(), 0, 1));
  ASSERT_GT(drv::ListRows(boards), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.01");
  EXPECT_EQ(drv::ListText(boards, 0, 2).substr(0, 4), L"1.01");
  EXPECT_GT(DarkPixelsOnShot((m_dir / "brellvog_upgrade.png").string(), pf::display::ListCellRect(boards, 0, 1)), 20)
      << "the board's new version is drawn";
}

TEST_F(OnScreenSenderUpgrade, ReadBackIsClickedThroughIntoTheFileTypedInTheSaveDialog) {
  const fs::path image = m_dir / "readback.hex";
  bool typed = false;
  m_hook = pf::AddPeekHook([&] {
    CWnd* modal = drv::ActiveModal();
    if (m_inHook || typed || !modal) return;
    if (pf::GetWindowState(modal->GetSafeHwnd())->templateId != pf::kFileDialogTemplateId) {
      ADD_FAILURE() << "another dialog opened";
      Router().KeyDown(VK_ESCAPE);
      return;
    }
    m_inHook = true;
    typed = true;
    const HWND name = drv::Item(*modal, pf::kFileNameEditId);
    // The proposed name comes selected in the focused name field: typing replaces it.
    EXPECT_EQ(pf::GetFocusWindow(), name);
    Router().Text(pf::FromFsPath(image.string()));
    ClickAt(pf::display::ViewRect(drv::Item(*modal, IDOK)));
    m_inHook = false;
  });
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ASSERT_EQ(drv::ListRows(List()), 2);
  ClickAt(pf::display::ListCheckBoxRect(List(), 0));
  ASSERT_TRUE(drv::ListChecked(List(), 0));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_READ_BACK)));
  EXPECT_TRUE(typed) << "the save dialog opened";
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  ASSERT_TRUE(fs::exists(image));
  EXPECT_EQ(fs::file_size(image), 524288u) << "the card's whole main FPGA image";
  EXPECT_FALSE(Page().IsBusy());
  EXPECT_EQ(m_main->m_bIdle, 1);
  EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_READ_BACK)));
}

// A multi-board controller alone on the plugged link: detected, checked and upgraded with the mouse; its board
// list, drawn from the model's slot map, shows the new versions.
TEST_F(OnScreenSenderUpgrade, AControllerIsClickedThroughAndItsBoardListShowsTheNewVersions) {
  vyx::SimFleet fleet = vyx::ControllerFleet();
  fleet.usbLink = 5;
  vyx::sim::InstallFleet(fleet);
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"OlvanRik V1.00");
  const HWND boards = Item(IDC_SENDER_BOARDS);
  ClickAt(pf::display::ListCellRect(List(), 0, 1));
  ASSERT_EQ(drv::ListRows(boards), 14);
  EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.00");

  UpgradeTheOnlyDeviceWithTheMouse(L"OlvanRik V1.01");
  ClickAt(pf::display::ListCellRect(List(), 0, 1));
  ASSERT_EQ(drv::ListRows(boards), 14);
  for (int row : {0, 2, 4, 8, 13}) {  // row 3 is the network block, which no program changes
    const std::wstring arm = drv::ListText(boards, row, 1), fpga = drv::ListText(boards, row, 2);
    EXPECT_EQ((arm == L"NA" || arm.empty() ? fpga : arm).substr(0, 4), L"1.01") << row;
  }
  EXPECT_GT(DarkPixelsOnShot((m_dir / "controller_upgrade.png").string(), pf::display::ListCellRect(boards, 8, 2)), 10)
      << "the HDMI board's new FPGA version is drawn";
}

// A processor from its sample fleet: the pack menu offers the processors' ready packs, the processor list opens
// from the row and its own Upgrade, clicked, writes every row; the picture of the list shows each row's result.
TEST_F(OnScreenSenderUpgrade, AnOmbrelProcessorIsClickedThroughThePackMenuAndTheProcessorList) {
  std::ifstream in(m_dir / "SampleFleets/Ombrel.json");
  std::stringstream text;
  text << in.rdbuf();
  vyx::SimFleet fleet;
  ASSERT_TRUE(vyx::ParseFleetJson(text.str(), fleet));
  vyx::sim::InstallFleet(fleet);
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1).rfind(L"Ombrel-1", 0), 0u);
  ClickAt(pf::display::ListCheckBoxRect(List(), 0));
  ASSERT_TRUE(drv::ListChecked(List(), 0));
  // The processors' packs share one folder, each named after its model; the menu holds them in the list's order.
  CUpgradePackTreeNode packs;
  packs.LoadPackCfg(pf::FromFsPath((m_dir / "UpgradePack/new").string() + "/").c_str(), 0);
  int position = -1;
  for (int i = 0; i < packs.GetChildCount(); ++i)
    if (packs.GetChild(i)->GetName().str() == L"Bramis-Pem_V1.01.fw") position = i;
  ASSERT_GE(position, 0);

  bool openedPacks = false, tookPack = false, ran = false, shot = false;
  int idleTurns = 0, modalTurns = 0;
  std::vector<std::wstring> states;
  std::wstring tip;
  int dark = -1;
  m_hook = pf::AddPeekHook([&] {
    if (m_inHook) return;
    m_inHook = true;
    CWnd* modal = drv::ActiveModal();
    auto* list = dynamic_cast<CDlgProcessorUpgradeList*>(modal);
    if (Router().Tracking()) {
      const auto& menus = Router().Menus();
      if (menus.size() == 1 && !openedPacks) {
        openedPacks = true;
        ClickAt(pf::display::PopupItemRect(menus[0].menu, menus[0].rect, 1));
      } else if (menus.size() == 2 && !tookPack) {
        tookPack = true;
        ClickAt(pf::display::PopupItemRect(menus[1].menu, menus[1].rect, position));
      } else if (++idleTurns > 200) {
        ADD_FAILURE() << "the pack menu did not show the processor's pack";
        Router().KeyDown(VK_ESCAPE);
      }
    } else if (list && !list->IsRunning() && !ran) {
      ran = true;
      ClickAt(pf::display::ViewRect(drv::Item(*list, IDOK)));
    } else if (list && !list->IsRunning() && !shot) {
      shot = true;
      const HWND rows = drv::Item(*list, IDC_PROGRAMS_LIST);
      for (int i = 0; i < drv::ListRows(rows); ++i) states.push_back(drv::ListText(rows, i, 4));
      tip = drv::Text(drv::Item(*list, IDC_PROGRAMS_TIP));
      dark = DarkPixelsOnShot((m_dir / "processor_list.png").string(), pf::display::ListCellRect(rows, 0, 4));
      drv::Close(*list);
    } else if (modal && !list && ++modalTurns == 50) {
      ADD_FAILURE() << "a dialog opened on the way";
      Router().KeyDown(VK_ESCAPE);
    }
    m_inHook = false;
  }, true);
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_UPGRADE)));
  EXPECT_TRUE(tookPack);
  EXPECT_TRUE(ran);
  ASSERT_TRUE(shot);
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  const std::wstring ended = g_LibTranslate.TranslateString(L"IDS_Tip_upgrade_end").str();
  EXPECT_EQ(tip, ended);
  ASSERT_EQ(states.size(), 3u);
  for (const std::wstring& s : states) EXPECT_EQ(s, ended);
  for (const vyx::SimModularBoard& b : vyx::sim::Fleet().links[0].modular[0].boards)
    for (const vyx::SimModularProgram& p : b.programs) EXPECT_EQ(p.ver.minor, 1) << b.code;
  EXPECT_GT(dark, 20) << "the row's result is drawn";
  EXPECT_FALSE(Page().IsBusy());
}

// TorbelNolAce takes the programs chosen in the version-info dialog: the dialog opens on the ready pack, the
// mouse clears the choice and ticks only Main-ARM, and only that program's board shows the new version.
TEST_F(OnScreenSenderUpgrade, TorbelNolAceTakesOnlyTheProgramTickedInTheVersionDialog) {
  vyx::SimFleet fleet = vyx::ControllerFleet();
  fleet.usbLink = 6;
  vyx::sim::InstallFleet(fleet);
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"TorbelNol Ace V1.00");

  bool chose = false;
  int dialogDark = -1;
  const int chooser = pf::AddPeekHook([&] {
    CWnd* modal = drv::ActiveModal();
    if (m_inHook || chose || !modal ||
        pf::GetWindowState(modal->GetSafeHwnd())->templateId != static_cast<UINT>(IDD_UPGRADE_PROGRAM_LIST))
      return;
    m_inHook = chose = true;
    CDialog& dlg = *static_cast<CDialog*>(modal);
    const HWND programs = drv::Item(dlg, IDC_PROGRAMS_LIST);
    ClickAt(pf::display::ViewRect(drv::Item(dlg, IDC_PROGRAMS_SELECT_NONE)));
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(programs));
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (list->GetItemData(row) == 34) ClickAt(pf::display::ListCheckBoxRect(programs, row));
    dialogDark = DarkPixelsOnShot((m_dir / "nolace_version_dialog.png").string(), pf::display::ViewRect(programs));
    ClickAt(pf::display::ViewRect(drv::Item(dlg, IDOK)));
    m_inHook = false;
  });
  UpgradeTheOnlyDeviceWithTheMouse(L"TorbelNol Ace V1.01");
  pf::RemovePeekHook(chooser);
  EXPECT_TRUE(chose) << "the version-info dialog opened";
  EXPECT_GT(dialogDark, 100) << "the dialog's program rows are drawn";

  const vyx::SimSenderCard& device = vyx::sim::Fleet().links.at(6).devices.at(0);
  for (const vyx::SimProgram& p : device.arm) EXPECT_EQ(p.ver.minor, p.kind == 0 ? 1 : 0) << "ARM " << p.kind;
  for (const vyx::SimProgram& p : device.fpga) EXPECT_EQ(p.ver.minor, 0) << "FPGA " << p.kind;
  const HWND boards = Item(IDC_SENDER_BOARDS);
  ClickAt(pf::display::ListCellRect(List(), 0, 1));
  ASSERT_GT(drv::ListRows(boards), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.01") << "Main ARM";
  EXPECT_EQ(drv::ListText(boards, 0, 2).substr(0, 4), L"1.00") << "Main FPGA1 was not ticked";
  EXPECT_GT(DarkPixelsOnShot((m_dir / "nolace_upgrade.png").string(), pf::display::ListCellRect(boards, 0, 1)), 10)
      << "the main board's new ARM version is drawn";
}

}  // namespace
