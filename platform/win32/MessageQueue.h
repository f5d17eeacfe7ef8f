// The layer's one message queue and its timers: post, peek, translate and dispatch, with a dispatcher installed by the
// window layer and an idle wait that a display driver can take over.
#pragma once
#include "WinTypes.h"
#include <cstdint>
#include <functional>

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};
using LPMSG = MSG*;

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_DELETE = 0x2E;

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);

// Timers: WM_TIMER comes from the queue when it has nothing posted and a timer of the window is due on the layer clock.
// A due timer gives one WM_TIMER and is then due again one period after the moment it was taken.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* timerProc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace pf {

using Dispatcher = std::function<LRESULT(const MSG&)>;
// The window layer routes dispatched messages to windows through this.
void SetMessageDispatcher(Dispatcher d);
// Called by PeekMessageW before it looks at the queue (timers, display frames, device jobs). Hooks never run from
// inside a hook, except a nested one: it runs from loops inside any hook, itself included, and guards itself.
using PeekHook = std::function<void()>;
int AddPeekHook(PeekHook hook, bool nested = false);
void RemovePeekHook(int id);
// Number of messages waiting (tests).
size_t PendingMessageCount();
// Drops every waiting message and a pending end of the loops (tests, between cases).
void ClearMessageQueue();
// Ends the program's message loops in order: WM_QUIT is posted, and from now on every modal loop, one opened later
// included, ends at once (as cancelled), so the main dialog ends and the program leaves through its own end.
void EndMessageLoops(int exitCode);
bool MessageLoopsEnding();
// Drops the waiting messages of one window (it is gone).
void DropMessagesOf(HWND hwnd);

// Layer clock time at which the next timer is due; -1 when no timer runs.
int64_t NextTimerDueMs();
size_t TimerCount();
bool HasTimer(HWND hwnd, UINT_PTR id);
void KillTimersOf(HWND hwnd);
void ClearTimers();

// How a loop waits when the queue is empty. The default sleeps on real time until the next timer, at most a few
// milliseconds, and returns at once on virtual time; a display driver installs one that draws and waits for input.
using IdleWait = std::function<void(int64_t maxWaitMs)>;
void SetIdleWait(IdleWait wait);
void WaitForMessage(int64_t maxWaitMs);
// The wait of a loop that works between its own polls (a device job, a settle time): returns when a message is
// waiting, input arrived, a timer is due or the layer clock reached deadlineMs; through the idle wait, so a display
// draws what changed meanwhile. It returns at once when the deadline has passed or time is virtual: virtual time is
// moved by what the loop polls, never by waiting.
void WaitForMessageUntil(int64_t deadlineMs);

}  // namespace pf
