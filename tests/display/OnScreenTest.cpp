// Display tests in a real window (under Xvfb when there is no screen): frames are drawn and shots read back.
#include "display/Display.h"
#include "display/Fonts.h"
#include "display/Screen.h"
#include "display/View.h"
#include "mfc/Afx.h"
#include "mfc/TestDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <set>

namespace {

// A picture read back from disk as rows of RGBA, four bytes per pixel, top row first. At and
// DarkPixels are meant for use after a successful Load, since a fresh Png has no pixels.
struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path) {
    int n = 0;
    // The last argument asks for four channels whatever the file holds, so the index arithmetic in
    // At fits each picture; n receives the file's own count.
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!p) return false;
    // The pixels are copied into the vector so that stb's buffer can be freed at once. After a
    // failed load rgba keeps its former content.
    rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return true;
  }
  // There is no range check, so callers must keep x in 0..w-1 and y in 0..h-1. In a picture 320
  // wide, pixel (10, 2) is number 2 * 320 + 10 = 650 and starts at byte 2600.
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  // Pixels in the rectangle darker than mid grey.
  int DarkPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = At(x, y);
        // The three colours must sum to less than 300, and alpha is ignored: (99, 100, 100)
        // counts, (100, 100, 100) does not. The right and bottom edges of the rectangle are
        // excluded, as in a RECT.
        if (p[0] + p[1] + p[2] < 3 * 100) ++n;
      }
    return n;
  }
};

// TempPng("screen") gives panflash_screen.png in the system's temp folder, the same path on each
// run.
std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("panflash_") + name + ".png")).string();
}

class OnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps the test body from running, so the tests below may assume a
    // screen.
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
  }
};

TEST_F(OnScreen, ShotHasWindowSizeAndDrawnChineseText) {
  pf::display::Screen screen;
  ASSERT_TRUE(screen.Open("shot", 320, 120));
  std::string path = TempPng("screen");
  screen.BeginFrame();
  // ImGui's draw list belongs to the open frame, so the text is added between BeginFrame and
  // EndFrame. It is opaque black because DarkPixels counts only dark colours.
  ImGui::GetForegroundDrawList()->AddText(ImVec2(10, 10), IM_COL32(0, 0, 0, 255),
                                          reinterpret_cast<const char*>(u8"固件升级"));
  // The shot is requested while the frame is still open; its result is looked at only after
  // EndFrame.
  screen.RequestShot(path);
  screen.EndFrame();
  ASSERT_TRUE(screen.LastShotOk());
  Png png;
  ASSERT_TRUE(png.Load(path));
  EXPECT_EQ(png.w, 320);
  EXPECT_EQ(png.h, 120);
  // Four CJK glyphs at 12 px leave many dark pixels where they are and none elsewhere.
  EXPECT_GT(png.DarkPixels(8, 8, 80, 26), 40);
  // A count of exactly zero also demands a light background. The text starts at x = 10 and four
  // 12-pixel glyphs end near x = 58, well left of this area.
  EXPECT_EQ(png.DarkPixels(100, 40, 320, 120), 0);
  // Setting PANFLASH_KEEP_SHOTS to anything keeps the picture for a look by eye.
  if (!std::getenv("PANFLASH_KEEP_SHOTS")) std::filesystem::remove(path);
}

constexpr UINT kShowcase = 9401;
constexpr UINT kShowcaseMenu = 9402;
// The two top-level titles here are the two slots the menu bar test expects.
const pf::MenuTemplateRegistration kMenu{
    kShowcaseMenu,
    {{L"\u53d1\u9001\u6a21\u5f0f", 0, MF_STRING, {{L"\u7f51\u5361\u6a21\u5f0f", 40101, MF_CHECKED, {}}}},
     {L"\u8bed\u8a00", 0, MF_STRING, {{L"English", 40102, MF_STRING, {}}}}}};
// The size of 320 by 210 is in dialog units and is repeated in the template test, so both must
// change together. FillShowcase casts controls by id, so an id must keep its control type. IDOK
// has to stay enabled for the click test.
const pf::DialogTemplateRegistration kDialog{pf::DialogTemplate{
    kShowcase, L"\u56fa\u4ef6\u5347\u7ea7", 320, 210, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {pf::Ctl::Static, 1001, L"\u8bf7\u9009\u62e9\u8bbe\u5907\uff1a", 6, 6, 80, 8},
        {pf::Ctl::ComboBox, 1002, L"", 90, 4, 100, 60},
        {pf::Ctl::Edit, 1003, L"", 200, 4, 60, 14, ES_PASSWORD},
        {pf::Ctl::TabCtrl, 1004, L"", 6, 24, 308, 120},
        {pf::Ctl::ListCtrl, 1005, L"", 10, 42, 300, 98},
        {pf::Ctl::GroupBox, 1006, L"Options", 6, 150, 150, 40},
        {pf::Ctl::CheckBox, 1007, L"Check", 12, 162, 60, 10},
        {pf::Ctl::RadioButton, 1008, L"Radio", 80, 162, 60, 10, WS_GROUP},
        {pf::Ctl::DateTime, 1009, L"", 12, 174, 100, 12},
        {pf::Ctl::DefPushButton, IDOK, L"\u5347\u7ea7", 200, 190, 50, 14},
        {pf::Ctl::PushButton, IDCANCEL, L"Cancel", 260, 190, 50, 14, WS_DISABLED},
    }}};

// The showcase dialog from its template, filled the way a page fills its controls.
void FillShowcase(CDialog& dlg) {
  static_cast<CComboBox*>(dlg.GetDlgItem(1002))->AddString(L"Sender");
  // An entry can be selected only once it exists, so the string is added first.
  static_cast<CComboBox*>(dlg.GetDlgItem(1002))->SetCurSel(0);
  dlg.SetDlgItemText(1003, L"secret");
  auto* tab = static_cast<CTabCtrl*>(dlg.GetDlgItem(1004));
  tab->InsertItem(0, L"\u53d1\u9001\u5361");
  tab->InsertItem(1, L"\u63a5\u6536\u5361");
  auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(1005));
  // Check boxes are switched on here, ahead of the SetCheck call on the first row.
  list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list->InsertColumn(0, L"\u540d\u79f0", LVCFMT_LEFT, 160);
  list->InsertColumn(1, L"\u7248\u672c", LVCFMT_LEFT, 120);
  list->InsertColumn(2, L"Status", LVCFMT_CENTER, 100);
  for (int i = 0; i < 12; ++i) {
    // The row is inserted before its other cells are set, because SetItemText works on an existing
    // item. The text given here fills column 0.
    list->InsertItem(i, (L"Card " + std::to_wstring(i + 1)).c_str());
    list->SetItemText(i, 1, L"V1.2.3");
    list->SetItemText(i, 2, i == 1 ? L"45%" : L"\u6210\u529f");
  }
  list->SetCheck(0, TRUE);
  // The first pair of flags is the new state and the second is the mask of bits to change; a flag
  // missing from the mask would be left as it was.
  list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  static_cast<CButton*>(dlg.GetDlgItem(1007))->SetCheck(BST_CHECKED);
}

// Start comes before the window is made, and the dialog is filled, given its menu and shown before
// the shot, so the picture holds all of it.
TEST_F(OnScreen, TemplateDialogIsDrawnAtItsSizeWithItsMenuAndTexts) {
  ASSERT_TRUE(pf::display::Start());
  CDialog dlg(kShowcase);
  ASSERT_TRUE(dlg.Create(kShowcase));
  FillShowcase(dlg);
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kShowcaseMenu));
  dlg.SetMenu(&menu);
  dlg.ShowWindow(SW_SHOW);
  std::string path = TempPng("showcase");
  ASSERT_TRUE(pf::display::SaveScreenshot(path));
  Png png;
  ASSERT_TRUE(png.Load(path));
  // With the origin at 0, right and bottom are the width and height in pixels.
  RECT size = pf::DialogRectToPixels(0, 0, 320, 210);
  EXPECT_EQ(png.w, size.right);
  // The menu bar is added on top of the template's height and takes no room from the controls.
  EXPECT_EQ(png.h, size.bottom + pf::display::kMenuBarHeight);
  std::set<uint32_t> colours;
  for (int y = 0; y < png.h; y += 3)
    for (int x = 0; x < png.w; x += 3) {
      const unsigned char* p = png.At(x, y);
      // Red, green and blue are packed into one number so the set can count distinct colours: (1,
      // 2, 3) becomes 1 + 512 + 196608 = 197121. Reading every third pixel both ways is enough for
      // that.
      colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
    }
  EXPECT_GT(colours.size(), 20u) << "a drawn dialog is not one flat colour";
  // The Chinese menu titles leave dark glyph pixels in the menu bar.
  auto slots = pf::display::MenuBarSlots(dlg.GetSafeHwnd());
  // This is an ASSERT because the next line indexes slots[0].
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_GT(png.DarkPixels(slots[0].rect.left, slots[0].rect.top, slots[0].rect.right, slots[0].rect.bottom), 30);
  if (!std::getenv("PANFLASH_KEEP_SHOTS")) std::filesystem::remove(path);
  // A Win32 window destroys the menu attached to it, and CMenu's destructor destroys its handle
  // too, so the menu is detached before the window goes.
  dlg.SetMenu(nullptr);
  dlg.DestroyWindow();
  pf::display::Stop();
}

}  // namespace

namespace {

// Runs a command and returns what it printed.
std::string Output(const std::string& command) {
  std::string out;
  // Only standard output is read, so a caller who wants error text adds 2>&1 to the command. If
  // popen fails the result is an empty string.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose waits for the command to end. Its exit status is not passed on, so callers judge by
    // the text.
    pclose(p);
  }
  return out;
}

TEST_F(OnScreen, RealProgramDrawsItsMainWindowInChinese) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("panflash_program_" + std::to_string(::getpid()));
  // fs::copy without an overwrite option throws on files that already exist, so a folder left
  // under the same process id must go first.
  fs::remove_all(dir);
  fs::copy(PANFLASH_BIN_DIR, dir, fs::copy_options::recursive);
  fs::remove(dir / "Panflash.cfg");
  // Settings and devices left in the build folder would otherwise come along with the copy and
  // influence the run.
  fs::remove(dir / "devices.json");
  {
    // The inner block closes the stream, so the settings are on disk before the program starts.
    std::ofstream cfg(dir / "Panflash.cfg");
    cfg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sysConfig><Language>Chinese</Language></sysConfig>\n";
  }
  const std::string shot = (dir / "shot.png").string();
  // A private marker folder, so copies started by other tests at the same time are no second copy.
  const std::string out = Output("XDG_RUNTIME_DIR='" + dir.string() + "' PANFLASH_SCREENSHOT='" + shot +
                                 "' PANFLASH_SCREENSHOT_DELAY_MS=800 timeout 60 '" +
                                 (dir / "Panflash").string() + "' 2>&1");
  int w = 0, h = 0, cx = 0, cy = 0, menu = 0;
  unsigned id = 0;
  const auto at = out.find("screenshot written: ");
  ASSERT_NE(at, std::string::npos) << out;
  // The 20 is the length of "screenshot written: "; adding the path's length puts the scan right
  // behind the path. A rest of " 640x500 template 120 320x240 menu 20" gives w = 640, h = 500, id
  // = 120, cx = 320, cy = 240 and menu = 20, six fields in all.
  ASSERT_EQ(std::sscanf(out.c_str() + at + 20 + shot.size(), " %dx%d template %u %dx%d menu %d", &w, &h, &id, &cx, &cy,
                        &menu),
            6)
      << out;
  Png png;
  ASSERT_TRUE(png.Load(shot));
  // cx and cy are the template's size in dialog units, converted here to pixels for comparison
  // with the picture.
  const RECT size = pf::DialogRectToPixels(0, 0, cx, cy);
  EXPECT_EQ(id, 120u);
  EXPECT_EQ(png.w, size.right);
  EXPECT_EQ(png.h, size.bottom + menu);
  EXPECT_EQ(menu, pf::display::kMenuBarHeight) << "the main window has its menu bar";
  std::set<uint32_t> colours;
  for (int y = 0; y < png.h; y += 3)
    for (int x = 0; x < png.w; x += 3) {
      const unsigned char* p = png.At(x, y);
      colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
    }
  EXPECT_GT(colours.size(), 10u);
  // The Chinese menu titles are glyphs: dark pixels along the bar, well beyond what lines alone would leave.
  EXPECT_GT(png.DarkPixels(0, 0, std::min(png.w, 400), menu), 80);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// Pushes a real click at the OK button once the dialog is up; a timer ends it as a failure if the click never lands.
class ClickedByScreen : public CDialog {
 public:
  ClickedByScreen() : CDialog(kShowcase) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(1, 5000);
    return TRUE;
  }
  void Press() {
    POINT c{};
    // The rectangle is taken from the view when the click is made, so the test holds no fixed
    // coordinates and follows the template.
    RECT r = pf::display::ViewRect(pf::test::Item(*this, IDOK));
    c = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The button needs both halves of the click, in this order. They are only queued here; the
    // modal loop handles them later.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = c.x;
      e.button.y = c.y;
      // SDL returns 1 only when the event was queued; 0 means a filter dropped it and a negative
      // value is an error.
      if (SDL_PushEvent(&e) != 1) ADD_FAILURE() << SDL_GetError();
    }
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_TIMER) {
      // Since -2 differs from IDOK, a timeout shows up as a wrong result of DoModal instead of a
      // test that hangs.
      EndDialog(-2);
      return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
  }
};

TEST_F(OnScreen, RealClickInTheModalLoopPressesTheButton) {
  ASSERT_TRUE(pf::display::Start());
  ClickedByScreen dlg;
  int frames = 0;
  const int hook = pf::AddPeekHook([&] {
    // Comparing with == makes the click happen once, however many more times the hook runs.
    if (++frames == 3) dlg.Press();  // once the loop runs and the window is drawn
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The hook refers to dlg and frames, which live on this stack, so it is removed before they go.
  pf::RemovePeekHook(hook);
  pf::display::Stop();
}

}  // namespace
