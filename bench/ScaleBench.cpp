// What the tool costs as the work grows to the largest fleet the hardware allows and beyond: each figure of a
// large case against its small reference, both timed in turn in every round, each case in a fresh process; the
// summary gives the median of the rounds' ratios. The window figures need a screen (run under xvfb-run).
#include "BenchFigures.h"
#include "BenchWindow.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/LibTranslate.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/RcvPageTables.h"
#include "devices/receivers/RcvUpgradePackDlg.h"
#include "devices/receivers/resource.h"
#include "display/Display.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/TestDriver.h"
#include "mfc/UiDriver.h"
#include "sender/PanflashSenderTab.h"
#include "sender/resource.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/MessageQueue.h"
#include "win32/Module.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace drv = pf::test;
using Clock = std::chrono::steady_clock;

using bench::Click;
using bench::CpuSeconds;
using bench::CSenderMode;
using bench::kHostTemplate;
using bench::Median;
using bench::Ms;
using bench::RssMiB;

// --- The fleets.

// The first device of the built-in fleet with `cards` receiving cards of one type on eight ports (the type the
// ready receiver packs fit), every one confirming its writes.
vyx::SimFleet ReceiverFleet(int cards) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  vyx::SimSenderCard& d = fleet.links[0].devices[0];
  const vyx::SimReceiverCard model = d.receivers.at(0);
  d.receivers.clear();
  d.portCount = 8;
  for (int i = 0; i < cards; ++i) {
    vyx::SimReceiverCard c = model;
    c.port = i * 8 / cards;
    c.completeAfterMs = 0;
    d.receivers.push_back(c);
  }
  return fleet;
}

// One Dovra card as the built-in fleet has it, without what hangs behind it.
vyx::SimSenderCard PlainDovra() {
  vyx::SimSenderCard d = vyx::DefaultFleet().links[0].devices[0];
  d.receivers.clear();
  d.funCards.clear();
  d.fiber.clear();
  d.fiberPorts.clear();
  d.rateBytesPerSec = 0;
  return d;
}

// `count` cascaded Dovra cards on the plugged link.
vyx::SimFleet CascadeFleet(int count) {
  vyx::SimFleet fleet;
  fleet.links.resize(1);
  for (int i = 0; i < count; ++i) fleet.links[0].devices.push_back(PlainDovra());
  return fleet;
}

// One Dovra card on the plugged link; with `bytes` > 0, further links that are not plugged fill the file to
// about that size with cascades of cards and their receiving cards.
std::string FleetFile(size_t bytes) {
  vyx::SimFleet fleet = CascadeFleet(1);
  vyx::SimLink filler;
  for (int i = 0; i < 255; ++i) {
    vyx::SimSenderCard d = PlainDovra();
    const vyx::SimReceiverCard card = ReceiverFleet(1).links[0].devices[0].receivers[0];
    for (int r = 0; r < 8; ++r) d.receivers.push_back(card);
    filler.devices.push_back(d);
  }
  if (bytes == 0) return vyx::FleetToJson(fleet) + "\n";
  const size_t linkBytes = vyx::FleetToJson(vyx::SimFleet{.links = {filler}}).size();
  const size_t deviceBytes = linkBytes / filler.devices.size();
  size_t size = vyx::FleetToJson(fleet).size();
  while (size + linkBytes <= bytes) {
    fleet.links.push_back(filler);
    size += linkBytes;
  }
  if (size + deviceBytes <= bytes) {
    filler.devices.resize((bytes - size) / deviceBytes);
    fleet.links.push_back(filler);
  }
  return vyx::FleetToJson(fleet) + "\n";
}

// --- One case in this process.

struct Program {
  fs::path dir;
  CDialog host;
  CSenderMode callbacker;
  std::unique_ptr<CPanflashMain> main;

  // A copy of the program folder; with a file, the fleet is read from a copy of it in the folder.
  explicit Program(const std::string& fleetFile) {
    dir = fs::temp_directory_path() / ("panflash_scale_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(PANFLASH_BIN_DIR, dir, fs::copy_options::recursive);
    fs::remove_all(dir / "UpvantaLog");
    pf::SetModuleFileNameForTest(pf::FromFsPath((dir / "Panflash").string()));
    const std::wstring lang = pf::FromFsPath((dir / "Language/Hw/Upgrade/Multi_eng.ini").string());
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    if (!fleetFile.empty()) {
      fs::copy_file(fleetFile, dir / "devices.json");
      setenv(vyx::sim::kFleetFileVariable, (dir / "devices.json").c_str(), 1);
    }
  }
  ~Program() {
    if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    main.reset();
    if (::IsWindow(host.GetSafeHwnd())) host.DestroyWindow();
    pf::display::Stop();
    pf::SetModuleFileNameForTest(L"");
    fs::remove_all(dir);
  }
  void Open() {
    host.Create(kHostTemplate, nullptr);
    host.ShowWindow(SW_SHOW);
    main = std::make_unique<CPanflashMain>(&host);
    main->SetCallbacker(&callbacker);
    main->Create(IDD_PANFLASH_MAIN, &host);
    main->ShowWindow(SW_SHOW);
  }
  void ShowTab(HWND page) {
    for (int tab = 0; tab < 8 && !drv::Visible(page); ++tab) drv::SelectTab(drv::Item(*main, IDC_MAIN_TAB), tab);
  }
  CPanflashRcvTab& Rcv() { return *main->GetRcvTab(); }
  CPanflashSenderTab& Sender() { return *main->GetSenderTab(); }
};

// Idle CPU (% of one core) of the real window showing `cards` receiving-card rows.
int IdleCase(int cards) {
  pf::UseRealTime();
  Program p("");
  vyx::sim::InstallFleet(ReceiverFleet(cards));
  pf::SetStrictHeadless(false);
  if (!pf::display::Start()) {
    std::fprintf(stderr, "no window could be opened (run under xvfb-run)\n");
    return 1;
  }
  p.Open();
  p.ShowTab(p.Rcv().GetSafeHwnd());
  drv::Click(p.Rcv(), IDC_RCV_DETECT);
  if (p.Rcv().GetCardCount() != cards) return 1;
  for (int i = 0; i < 40; ++i) pf::WaitForMessage(25);
  const double cpu0 = CpuSeconds();
  const auto t0 = Clock::now();
  while (Clock::now() - t0 < std::chrono::seconds(3)) pf::WaitForMessage(100);
  std::printf("value %.4f\n", 100.0 * (CpuSeconds() - cpu0) / (Ms(Clock::now() - t0) / 1000.0));
  return 0;
}

// An all-cards upgrade of `cards` receiving cards from a preset pack: milliseconds from the pack dialog's OK to
// the first progress text, and the memory before the upgrade and after it.
int ReceiverCase(int cards) {
  pf::UseVirtualTime();
  Program p("");
  drv::Reset();
  drv::SetFailureHandler([](const std::string& what) { std::fprintf(stderr, "%s\n", what.c_str()); });
  drv::AnswerAllMessageBoxes(IDOK);
  vyx::sim::InstallFleet(ReceiverFleet(cards));
  p.Open();
  drv::AdvanceTime(100);
  CPanflashRcvTab& page = p.Rcv();
  p.ShowTab(page.GetSafeHwnd());
  drv::Click(page, IDC_RCV_DETECT);
  if (page.GetCardCount() != cards) return 1;
  drv::Click(page, IDC_RCV_SELECT_ALL);
  if (page.GetCheckedCount() != cards) return 1;
  const HWND list = drv::Item(page, IDC_RCV_LIST);
  const int state = page.ColumnOf(RC_STATE);
  Clock::time_point ok{}, progress{};
  drv::AnswerPopupMenu(ID_RCV_FILE_PRESET);
  drv::AnswerDialog(IDD_RCV_PACK, [&](CDialog& d) {
    auto& dialog = static_cast<CRcvUpgradePackDlg&>(d);
    CTreeCtrl* tree = static_cast<CTreeCtrl*>(dialog.GetDlgItem(IDC_PACK_TREE));
    tree->SelectItem(tree->GetChildItem(tree->GetRootItem()));
    ok = Clock::now();
    dialog.OnBnClickedOk();
  });
  const int hook = pf::AddPeekHook([&] {
    if (ok != Clock::time_point{} && progress == Clock::time_point{} &&
        drv::ListText(list, 0, state).find(L'%') != std::wstring::npos)
      progress = Clock::now();
  });
  const double before = RssMiB();
  drv::Click(page, IDC_RCV_UPGRADE);
  pf::RemovePeekHook(hook);
  const double after = RssMiB();
  const bool upgraded = vyx::sim::Fleet().links[0].devices[0].receivers.back().ver.major == 8;
  if (progress == Clock::time_point{} || !upgraded) {
    std::fprintf(stderr, "the upgrade of %d cards did not run\n", cards);
    return 1;
  }
  std::printf("value %.3f %.2f %.2f\n", Ms(progress - ok), before, after);
  return 0;
}

// Milliseconds from the program's start (its folder copied) to the real window's first frame, the fleet read from
// `file` on the way.
int FirstFrameCase(const std::string& file) {
  pf::UseRealTime();
  Program p(file);
  const auto started = Clock::now();
  pf::SetStrictHeadless(false);
  if (!pf::display::Start()) return 1;
  p.Open();
  while (pf::display::FrameCount() == 0) pf::WaitForMessage(1);
  std::printf("value %.3f\n", Ms(Clock::now() - started));
  return 0;
}

// Clicks a control of the real window and waits for the frame that shows what the click did: milliseconds.
double ClickAndShow(HWND control) {
  const auto t0 = Clock::now();
  Click(pf::display::ViewRect(control));
  const uint64_t frames = pf::display::FrameCount();
  while (pf::display::FrameCount() == frames) pf::WaitForMessage(1);
  return Ms(Clock::now() - t0);
}

bool OpenWindow(Program& p) {
  pf::SetStrictHeadless(false);
  if (!pf::display::Start()) {
    std::fprintf(stderr, "no window could be opened (run under xvfb-run)\n");
    return false;
  }
  p.Open();
  while (pf::display::FrameCount() == 0) pf::WaitForMessage(1);
  Click(pf::display::TabItemRect(drv::Item(*p.main, IDC_MAIN_TAB), 1));
  return true;
}

// Milliseconds a one-card upgrade from the ready pack takes in the real window, from the click on Upgrade to the
// frame that shows its end, the fleet read from (and written back to) `file`.
int SenderCase(const std::string& file) {
  pf::UseRealTime();
  Program p(file);
  if (!OpenWindow(p)) return 1;
  CPanflashSenderTab& page = p.Sender();
  const HWND list = drv::Item(page, IDC_SENDER_LIST);
  if (drv::ListRows(list) != 1) return 1;
  Click(pf::display::ListCheckBoxRect(list, 0));
  // The pack menu, then its ready pack.
  bool inHook = false;
  const int hook = pf::AddPeekHook([&] {
    if (inHook || !pf::display::Router().Tracking()) return;
    inHook = true;
    const auto& menus = pf::display::Router().Menus();
    if (menus.size() == 1) Click(pf::display::PopupItemRect(menus[0].menu, menus[0].rect, 1));
    else if (menus.size() == 2) Click(pf::display::PopupItemRect(menus[1].menu, menus[1].rect, 0));
    inHook = false;
  });
  const double ms = ClickAndShow(drv::Item(page, IDC_SENDER_UPGRADE));
  pf::RemovePeekHook(hook);
  if (vyx::sim::Fleet().links[0].devices[0].arm[0].ver.minor != 1) {
    std::fprintf(stderr, "the card was not upgraded\n");
    return 1;
  }
  std::printf("value %.3f\n", ms);
  return 0;
}

// Milliseconds the sending-device page's detection takes in the real window with `count` cascaded cards, from the
// click to the frame that shows the list (the median of five).
int DetectCase(int count) {
  pf::UseRealTime();
  Program p("");
  vyx::sim::InstallFleet(CascadeFleet(count));
  if (!OpenWindow(p)) return 1;
  CPanflashSenderTab& page = p.Sender();
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) times.push_back(ClickAndShow(drv::Item(page, IDC_SENDER_DETECT)));
  if (drv::ListRows(drv::Item(page, IDC_SENDER_LIST)) != count) return 1;
  std::printf("value %.3f\n", Median(times));
  return 0;
}

// --- The rounds.

std::string g_self;

std::vector<double> Run(const std::string& args) {
  const std::string cmd = "'" + g_self + "' --case " + args;
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<double> values;
  if (!p) return values;
  char line[512] = {};
  while (std::fgets(line, sizeof line, p)) {
    if (std::strncmp(line, "value ", 6) != 0) continue;
    char* at = line + 6;
    for (char* end = nullptr;; at = end) {
      const double v = std::strtod(at, &end);
      if (end == at) break;
      values.push_back(v);
    }
  }
  if (pclose(p) != 0) values.clear();
  return values;
}

int Case(int argc, char** argv) {
  const std::string kind = argc > 2 ? argv[2] : "";
  const std::string arg = argc > 3 ? argv[3] : "";
  if (kind == "idle") return IdleCase(std::atoi(arg.c_str()));
  if (kind == "rcv") return ReceiverCase(std::atoi(arg.c_str()));
  if (kind == "first") return FirstFrameCase(arg);
  if (kind == "sender") return SenderCase(arg);
  if (kind == "detect") return DetectCase(std::atoi(arg.c_str()));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--case") == 0) return Case(argc, argv);
  // `--fleets DIR` only writes the two fleet files (small.json, large.json), to time cases by hand.
  const bool onlyFiles = argc > 2 && std::strcmp(argv[1], "--fleets") == 0;
  g_self = argv[0];
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  const fs::path work =
      onlyFiles ? fs::path(argv[2]) : fs::temp_directory_path() / ("panflash_scale_files_" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string small = (work / "small.json").string(), large = (work / "large.json").string();
  std::ofstream(small, std::ios::binary) << FleetFile(0);
  std::ofstream(large, std::ios::binary) << FleetFile(10u << 20);
  if (onlyFiles) return 0;
  std::printf("fleet files: %.1f KB and %.1f MB\n", fs::file_size(small) / 1024.0, fs::file_size(large) / 1048576.0);

  struct Figure {
    const char* name;
    std::string large, small;
    int column;  // which value of the case's line
    double goal;
    std::vector<double> ratios;
  };
  std::vector<Figure> figures = {
      {"idle_cpu_2048_rows_vs_16", "idle 2048", "idle 16", 0, 1.5, {}},
      {"ok_to_first_progress_2048_cards_vs_16", "rcv 2048", "rcv 16", 0, 3, {}},
      {"memory_after_2048_card_upgrade_vs_before", "rcv 2048", "", 2, 1.2, {}},
      {"first_frame_10MB_fleet_vs_4KB", "first " + large, "first " + small, 0, 8, {}},
      {"sender_upgrade_10MB_fleet_vs_4KB", "sender " + large, "sender " + small, 0, 2, {}},
      {"detect_255_cascaded_vs_1", "detect 255", "detect 1", 0, 1.5, {}},
  };
  std::map<std::string, std::vector<double>> last;
  bool failed = false;
  for (int round = 0; round < rounds; ++round) {
    last.clear();
    std::printf("round %d:", round + 1);
    for (Figure& f : figures) {
      for (const std::string& c : {f.large, f.small})
        if (!c.empty() && !last.count(c)) last[c] = Run(c);
      const std::vector<double>& a = last[f.large];
      double ratio = 0;
      if (f.small.empty()) {
        // Memory after against before, in the same process.
        if (a.size() > 2 && a[1] > 0) ratio = a[2] / a[1];
      } else {
        const std::vector<double>& b = last[f.small];
        if (a.size() > static_cast<size_t>(f.column) && b.size() > static_cast<size_t>(f.column) && b[f.column] > 0)
          ratio = a[f.column] / b[f.column];
      }
      if (ratio <= 0) {
        std::fprintf(stderr, "%s: a case failed\n", f.name);
        failed = true;
        continue;
      }
      f.ratios.push_back(ratio);
      std::printf(" %s %.2f", f.name, ratio);
    }
    std::printf("\n");
    for (const auto& [c, v] : last) {
      std::printf("  %s:", c.substr(0, c.find(' ')).c_str());
      if (c.find('/') == std::string::npos) std::printf(" %s", c.substr(c.find(' ') + 1).c_str());
      else std::printf(" %s", fs::path(c.substr(c.find(' ') + 1)).stem().c_str());
      for (double x : v) std::printf(" %.3f", x);
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  fs::remove_all(work);
  for (const Figure& f : figures)
    std::printf("ratio %s: %.2f (goal \u2264 %g)\n", f.name, Median(f.ratios), f.goal);
  return failed ? 1 : 0;
}
