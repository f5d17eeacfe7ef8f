// The seam between the window layer and whoever stands in for the user: a display driver, or the test driver.
#pragma once
#include "mfc/WinDefs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CDialog;

namespace pf {

// A display draws the tree and turns real input into posted messages. Loops call WaitForInput when the queue is empty
// (also through pf::WaitForMessage); PeekMessageW hooks (pf::AddPeekHook) may poll it without waiting.
class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;
  // Draws a frame and waits up to maxWaitMs for input, posting what arrives.
  virtual void WaitForInput(int64_t maxWaitMs) = 0;
  // Runs a popup menu at screen (x, y) for owner; the chosen command, or 0 when dismissed.
  virtual UINT TrackPopupMenu(HMENU menu, int x, int y, HWND owner) = 0;
  // A modal loop starts or ends (the display may bring the dialog to the front).
  virtual void ModalStarted(HWND) {}
  virtual void ModalEnded(HWND) {}
};

void SetDisplayDriver(DisplayDriver* driver);
DisplayDriver* GetDisplayDriver();

// Answers for modal dialogs and popup menus when no display runs (the test driver installs them).
enum class ModalAnswer { None, Answered };
using ModalAnswerHook = std::function<ModalAnswer(CDialog& dialog)>;
using PopupAnswerHook = std::function<std::optional<UINT>(HMENU menu, HWND owner)>;
void SetModalAnswerHook(ModalAnswerHook hook);
void SetPopupAnswerHook(PopupAnswerHook hook);
ModalAnswer AnswerModal(CDialog& dialog);
std::optional<UINT> AnswerPopup(HMENU menu, HWND owner);

// Strict headless mode (tests): a modal dialog or popup that nobody can answer reports a failure and ends at once,
// instead of waiting for input that never comes. Off, a headless modal loop just processes messages and timers.
void SetStrictHeadless(bool strict);
bool IsStrictHeadless();
using FailureHandler = std::function<void(const std::string& what)>;
// The default handler prints the failure and aborts.
void SetFailureHandler(FailureHandler handler);
void ReportHeadlessFailure(const std::string& what);

// The UI library's language (3 English, anything else Chinese): the layer's own texts (buttons of message boxes,
// file-dialog and range messages) follow it.
void SetUiLanguage(int language);
bool IsUiEnglish();
// The layer's own text in the UI language.
const wchar_t* UiText(const wchar_t* english, const wchar_t* chinese);

// Screen resolution in dots per inch (96 headless); a display sets its own.
void SetScreenDpi(int dpi);
int GetScreenDpi();

}  // namespace pf
