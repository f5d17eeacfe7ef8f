// The display-driver seam, the headless answer hooks, the failure handler and the layer's UI language.
#include "mfc/UiDriver.h"
#include "win32/MessageQueue.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Holds the window layer's shared hooks, flags and settings in one object that is built on first
// use, so callers can reach it even during static initialisation. Installing a display also sets
// the queue's idle wait, and removing it clears that wait. Modal and popup questions go to the
// installed hook, and without one they come back unanswered.
struct Seam {
  pf::DisplayDriver* display = nullptr;
  pf::ModalAnswerHook modalHook;
  pf::PopupAnswerHook popupHook;
  bool strict = false;
  pf::FailureHandler failure;
  int language = 1;
  int dpi = 96;
};

Seam& S() {
  static Seam s;
  return s;
}

}  // namespace

namespace pf {

void SetDisplayDriver(DisplayDriver* driver) {
  S().display = driver;
  if (driver)
    SetIdleWait([driver](int64_t maxWaitMs) { driver->WaitForInput(maxWaitMs); });
  else
    SetIdleWait(nullptr);
}

DisplayDriver* GetDisplayDriver() { return S().display; }

void SetModalAnswerHook(ModalAnswerHook hook) { S().modalHook = std::move(hook); }
void SetPopupAnswerHook(PopupAnswerHook hook) { S().popupHook = std::move(hook); }

ModalAnswer AnswerModal(CDialog& dialog) {
  // The hook is copied before the call, so it may replace or clear itself while it runs without
  // destroying the function being executed.
  auto hook = S().modalHook;
  return hook ? hook(dialog) : ModalAnswer::None;
}

std::optional<UINT> AnswerPopup(HMENU menu, HWND owner) {
  auto hook = S().popupHook;
  return hook ? hook(menu, owner) : std::nullopt;
}

void SetStrictHeadless(bool strict) { S().strict = strict; }
bool IsStrictHeadless() { return S().strict; }
void SetFailureHandler(FailureHandler handler) { S().failure = std::move(handler); }

void ReportHeadlessFailure(const std::string& what) {
  if (auto handler = S().failure) {
    handler(what);
    return;
  }
  std::fprintf(stderr, "window layer: %s\n", what.c_str());
  std::abort();
}

void SetUiLanguage(int language) { S().language = language; }
bool IsUiEnglish() { return S().language == 3; }
const wchar_t* UiText(const wchar_t* english, const wchar_t* chinese) { return IsUiEnglish() ? english : chinese; }

// Zero or a negative value falls back to 96, so readers can divide by the result.
void SetScreenDpi(int dpi) { S().dpi = dpi > 0 ? dpi : 96; }
int GetScreenDpi() { return S().dpi; }

}  // namespace pf
