// Real and virtual time behind Sleep, GetTickCount and GetLocalTime.
#include "Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualMs{0};
std::atomic<int64_t> g_virtualEpoch{0};

int64_t RealMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count() + 1000;
}

}  // namespace

namespace pf {

int64_t NowMs() { return g_virtual ? g_virtualMs.load() : RealMs(); }

void UseVirtualTime(int64_t localEpochSeconds) {
  g_virtualMs = 1000;
  g_virtualEpoch = localEpochSeconds;
  g_virtual = true;
}

void UseRealTime() { g_virtual = false; }
bool IsVirtualTime() { return g_virtual; }

void AdvanceTime(int64_t ms) {
  if (g_virtual && ms > 0) g_virtualMs += ms;
}

int64_t LocalEpochSeconds() {
  if (g_virtual) return g_virtualEpoch + (g_virtualMs - 1000) / 1000;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int64_t>(t) + local.tm_gmtoff;
}

}  // namespace pf

void Sleep(DWORD ms) {
  if (pf::IsVirtualTime()) {
    pf::AdvanceTime(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD GetTickCount() { return static_cast<DWORD>(static_cast<uint64_t>(pf::NowMs())); }
ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(pf::NowMs()); }

void GetLocalTime(SYSTEMTIME* st) {
  if (!st) return;
  std::time_t t = static_cast<std::time_t>(pf::LocalEpochSeconds());
  std::tm tm{};
  gmtime_r(&t, &tm);  // the value is already local
  st->wYear = static_cast<WORD>(tm.tm_year + 1900);
  st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st->wDay = static_cast<WORD>(tm.tm_mday);
  st->wHour = static_cast<WORD>(tm.tm_hour);
  st->wMinute = static_cast<WORD>(tm.tm_min);
  st->wSecond = static_cast<WORD>(tm.tm_sec);
  st->wMilliseconds = static_cast<WORD>(pf::NowMs() % 1000);
}
