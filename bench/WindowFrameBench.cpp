// The real window's figures: start to first frame, memory at rest, idle CPU, and frame times while an upgrade polls
// beside an empty Dear ImGui frame on the same renderer. Each round runs in a fresh process (a first frame happens
// once per process); the summary gives the medians. Needs a screen (run under xvfb-run without one).
#include "BenchWindow.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/LibTranslate.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/TestDriver.h"
#include "mfc/UiDriver.h"
#include "sender/PanflashSenderTab.h"
#include "sender/resource.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/MessageQueue.h"
#include "win32/Module.h"

#include <imgui.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pf::display::Router;

using bench::Click;
using bench::CpuSeconds;
using bench::CSenderMode;
using bench::kHostTemplate;
using bench::Ms;
using bench::RssMiB;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// One round in this process; prints "round <first ms> <rss MiB> <idle cpu %> <p50> <p99> <empty p50> <empty p99>".
int Round() {
  const fs::path dir = fs::temp_directory_path() / ("panflash_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(PANFLASH_BIN_DIR, dir, fs::copy_options::recursive);
  pf::SetModuleFileNameForTest(pf::FromFsPath((dir / "Panflash").string()));
  const std::wstring lang = pf::FromFsPath((dir / "Language/Hw/Upgrade/Multi_eng.ini").string());
  g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
  vyx::SimFleet fleet = vyx::DefaultFleet();
  for (auto& link : fleet.links)
    for (auto& device : link.devices) device.rateBytesPerSec = 1500000;
  vyx::sim::InstallFleet(fleet);
  pf::SetStrictHeadless(false);

  const auto started = Clock::now();  // the program's own start: the copied folder and the fleet are the bench's
  if (!pf::display::Start()) {
    std::fprintf(stderr, "no window could be opened (run under xvfb-run)\n");
    return 1;
  }
  if (std::getenv("BENCH_PHASES")) std::fprintf(stderr, "display %.1f\n", Ms(Clock::now() - started));
  CDialog host;
  host.Create(kHostTemplate, nullptr);
  host.ShowWindow(SW_SHOW);
  CSenderMode callbacker;
  auto main = std::make_unique<CPanflashMain>(&host);
  main->SetCallbacker(&callbacker);
  main->Create(IDD_PANFLASH_MAIN, &host);
  main->ShowWindow(SW_SHOW);
  if (std::getenv("BENCH_PHASES")) std::fprintf(stderr, "windows %.1f\n", Ms(Clock::now() - started));
  while (pf::display::FrameCount() == 0) pf::WaitForMessage(1);
  const double firstFrameMs = Ms(Clock::now() - started);

  // At rest: the first detection done, then nothing to do.
  for (int i = 0; i < 20; ++i) pf::WaitForMessage(25);
  const double rss = RssMiB();
  const double cpu0 = CpuSeconds();
  const auto idle0 = Clock::now();
  while (Clock::now() - idle0 < std::chrono::seconds(2)) pf::WaitForMessage(100);
  const double idleCpu = 100.0 * (CpuSeconds() - cpu0) / (Ms(Clock::now() - idle0) / 1000.0);

  // An upgrade of the second card, its pack taken from the menu, drawn with no input while it polls.
  Click(pf::display::TabItemRect(pf::test::Item(*main, IDC_MAIN_TAB), 1));
  CPanflashSenderTab& page = *main->GetSenderTab();
  Click(pf::display::ViewRect(pf::test::Item(page, IDC_SENDER_DETECT)));
  HWND list = pf::test::Item(page, IDC_SENDER_LIST);
  Click(pf::display::ListCheckBoxRect(list, 1));
  bool inHook = false, running = false;
  std::vector<double> frames;
  const int hook = pf::AddPeekHook([&] {
    if (inHook || !Router().Tracking()) return;
    inHook = true;
    const auto& menus = Router().Menus();
    if (menus.size() == 1) Click(pf::display::PopupItemRect(menus[0].menu, menus[0].rect, 1));
    else if (menus.size() == 2) Click(pf::display::PopupItemRect(menus[1].menu, menus[1].rect, 0)), running = true;
    inHook = false;
  });
  pf::display::SetFrameObserver([&] {
    if (running && !Router().Tracking()) frames.push_back(pf::display::LastFrameMicros() / 1000.0);
  });
  Click(pf::display::ViewRect(pf::test::Item(page, IDC_SENDER_UPGRADE)));
  pf::display::SetFrameObserver({});
  pf::RemovePeekHook(hook);
  const SIZE view = pf::display::ViewSize();
  main->DestroyWindow();
  main.reset();
  host.DestroyWindow();
  pf::display::Stop();

  // An empty Dear ImGui frame of the same size on the same (software) renderer.
  std::vector<double> empty;
  {
    pf::display::Screen screen;
    if (!screen.Open("empty", view.cx, view.cy)) return 1;
    for (int i = 0; i < 200; ++i) {
      const auto t = Clock::now();
      screen.BeginFrame();
      screen.EndFrame();
      empty.push_back(Ms(Clock::now() - t));
    }
  }
  pf::SetModuleFileNameForTest(L"");
  fs::remove_all(dir);
  std::printf("round %.2f %.2f %.2f %.3f %.3f %.3f %.3f %zu\n", firstFrameMs, rss, idleCpu, Percentile(frames, 0.5),
              Percentile(frames, 0.99), Percentile(empty, 0.5), Percentile(empty, 0.99), frames.size());
  return frames.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--round") == 0) return Round();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::vector<double>> cols(8);
  for (int r = 0; r < rounds; ++r) {
    const std::string cmd = std::string("'") + argv[0] + "' --round";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return 1;
    char line[512] = {};
    double v[8] = {};
    bool got = false;
    while (std::fgets(line, sizeof line, p))
      if (std::sscanf(line, "round %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                      &v[7]) == 8)
        got = true;
    if (pclose(p) != 0 || !got) {
      std::fprintf(stderr, "round %d failed\n", r + 1);
      return 1;
    }
    for (int i = 0; i < 8; ++i) cols[static_cast<size_t>(i)].push_back(v[i]);
    std::printf("round %d: first frame %.1f ms, at rest %.1f MiB, idle CPU %.2f %%, frame p50 %.2f / p99 %.2f ms "
                "(%.0f frames), empty ImGui frame p50 %.2f / p99 %.2f ms\n",
                r + 1, v[0], v[1], v[2], v[3], v[4], v[7], v[5], v[6]);
  }
  auto median = [&](int i) { return Percentile(cols[static_cast<size_t>(i)], 0.5); };
  std::printf("window frame while an upgrade polls: p50 %.2f ms, p99 %.2f ms; empty ImGui frame: p50 %.2f ms, "
              "p99 %.2f ms; idle CPU %.2f %% of one core\n",
              median(3), median(4), median(5), median(6), median(2));
  std::printf("ratio window_memory_at_rest_MiB: %.2f (goal ≤ 40)\n", median(1));
  std::printf("ratio start_to_first_frame_ms: %.2f (goal ≤ 100)\n", median(0));
  std::printf("ratio frame_time_p99_ms: %.2f (goal ≤ 16)\n", median(4));
  return 0;
}
