// The display driver: frames drawn from the layer's loops, SDL events routed as input, popup menus tracked.
#include "display/Display.h"
#include "display/Draw.h"
#include "display/Fonts.h"
#include "display/Screen.h"
#include "display/TreeWatch.h"
#include "display/UserInput.h"
#include "mfc/Clipboard.h"
#include "mfc/Dialog.h"
#include "mfc/UiDriver.h"
#include "mfc/Wnd.h"
#include "win32/Clock.h"
#include "win32/MessageQueue.h"

#include <SDL.h>
#include <imgui.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace pf::display {

namespace {

constexpr Uint32 kFrameGapMs = 16;     // at most about 60 frames a second
constexpr Uint32 kPollGapMs = 4;       // input and changes looked at from inside handlers that pump
constexpr int64_t kLongestWaitMs = 1000;
constexpr int kWheelNotch = 1;

UINT VirtualKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_UP: return kVkUp;
    case SDLK_DOWN: return kVkDown;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_HOME: return kVkHome;
    case SDLK_END: return kVkEnd;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    default: break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<UINT>(0x70 + (k - SDLK_F1));
  return 0;
}

std::wstring WideOfUtf8(const char* s) {
  std::wstring out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    out += static_cast<wchar_t>(c);
  }
  return out;
}

class ScreenDriver final : public DisplayDriver {
 public:
  bool Open() {
    if (!m_screen.Open("", 640, 480)) return false;
    ImFont* font = m_screen.Font();
    SetTextMeasure([font](const std::wstring& text) {
      if (text.empty()) return 0;
      std::string u = Utf8(text);
      return static_cast<int>(std::ceil(font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, u.c_str()).x));
    });
    if (const char* shot = std::getenv("PANFLASH_SCREENSHOT"); shot && *shot) {
      m_autoShot = shot;
      if (const char* d = std::getenv("PANFLASH_SCREENSHOT_DELAY_MS"); d && *d) m_autoDelay = std::strtoul(d, nullptr, 10);
    }
    m_hook = AddPeekHook([this] { Poll(); }, true);  // handlers run from input pump again
    // Edits cut, copy and paste through the window system's clipboard.
    SetClipboardProvider(ClipboardProvider{[](const std::wstring& text) { SDL_SetClipboardText(Utf8(text).c_str()); },
                                           [] {
                                             std::wstring text;
                                             if (char* t = SDL_GetClipboardText()) {
                                               text = WideOfUtf8(t);
                                               SDL_free(t);
                                             }
                                             return text;
                                           }});
    SetScreenDpi(96);
    int unitX = 0, unitY = 0;
    DialogBaseUnits(font, &unitX, &unitY);
    SetDialogBaseUnits(unitX, unitY);
    return true;
  }

  void Close() {
    if (m_hook) RemovePeekHook(m_hook);
    m_hook = 0;
    SetClipboardProvider(ClipboardProvider{});
    for (SDL_Cursor*& c : m_cursors) {
      if (c) SDL_FreeCursor(c);
      c = nullptr;
    }
    SetTextMeasure(nullptr);
    SetDialogBaseUnits(6, 13);
    Router().Reset();
    ForgetViews();
    m_screen.Close();
  }

  void WaitForInput(int64_t maxWaitMs) override {
    if (m_screen.Lost()) return;  // the loop's next look at the queue ends it (Poll)
    DrawIfChanged();
    int64_t wait = std::clamp<int64_t>(maxWaitMs, 0, kLongestWaitMs);
    if (!m_autoShot.empty()) wait = std::min<int64_t>(wait, 100);
    if (m_changed) wait = std::min<int64_t>(wait, kFrameGapMs - std::min<Uint32>(SDL_GetTicks() - m_lastFrame, kFrameGapMs));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) {
      Handle(e);
      while (SDL_PollEvent(&e)) Handle(e);
    }
    DrawIfChanged();
  }

  UINT TrackPopupMenu(HMENU menu, int x, int y, HWND owner) override {
    auto frames = Frames();
    if (frames.empty() || !GetMenuData(menu)) return 0;
    const WindowState* mainState = GetWindowState(frames.front().hwnd);
    POINT at{x - mainState->rect.left + frames.front().client.left, y - mainState->rect.top + frames.front().client.top};
    Router().TrackPopup(menu, at, owner);
    // The menu's own loop: other messages (timers) keep being processed while it is open.
    m_changed = true;
    while (Router().Tracking() && !m_quit && !m_screen.Lost()) {
      DrawIfChanged();
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, m_changed ? static_cast<int>(kFrameGapMs) : 50)) {
        Handle(e);
        while (SDL_PollEvent(&e)) Handle(e);
      }
      PumpWindowMessages();
    }
    m_changed = true;
    return Router().TrackResult();
  }

  void ModalStarted(HWND) override { m_changed = true; }
  void ModalEnded(HWND) override { m_changed = true; }

  bool Shot(const std::string& path) {
    if (m_screen.Lost()) return false;
    m_screen.RequestShot(path);
    Frame();
    return m_screen.LastShotOk();
  }

  bool Gone() const { return m_gone; }
  uint64_t DrawnFrames() const { return m_frames; }
  double LastFrameMicros() const { return m_lastFrameMicros; }
  void SetObserver(std::function<void()> observer) { m_observer = std::move(observer); }

 private:
  void Poll() {
    if (m_screen.Lost()) {
      Lose();
      return;
    }
    if (m_inFrame) return;  // input and frames may nest inside handlers that pump, never inside a frame
    // Looked at every few milliseconds (on virtual time: whenever the clock moved), not on every peek.
    const Uint32 now = SDL_GetTicks();
    const int64_t layerNow = pf::NowMs();
    if (pf::IsVirtualTime() ? layerNow == m_lastPollLayer && now - m_lastPoll < kPollGapMs : now - m_lastPoll < kPollGapMs)
      return;
    m_lastPoll = now;
    m_lastPollLayer = layerNow;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    DrawIfChanged();
  }

  // The window system went away (its server ended): the layer runs headless from here and every message loop
  // ends, so the program leaves through its own end instead of being ended inside a display call.
  void Lose() {
    if (m_gone) return;
    m_gone = true;
    std::fprintf(stderr, "display: the connection to the display was lost; the program ends\n");
    if (m_hook) RemovePeekHook(m_hook);
    m_hook = 0;
    Router().Reset();
    SetDisplayDriver(nullptr);
    EndMessageLoops(1);
  }

  // A frame when input arrived or the tree changed since the last one, and the last one is a frame-gap old
  // (on real time, or on the layer's virtual clock in tests); otherwise the change waits for the next look.
  void DrawIfChanged() {
    if (m_inFrame || m_screen.Lost()) return;
    if (!m_autoShot.empty() && m_firstShown != 0 && SDL_GetTicks() - m_firstShown >= m_autoDelay) m_changed = true;
    if (!m_changed && CurrentMarks() != m_drawnMarks) m_changed = true;
#ifndef NDEBUG
    if (!m_changed && TreeSignature() != m_drawnSignature) {
      std::fprintf(stderr, "display: the window tree changed without a change mark (see display/TreeWatch.h)\n");
      std::abort();
    }
#endif
    if (!m_changed && m_represent && m_frames > 0) m_screen.Present();
    m_represent = false;
    if (!m_changed) return;
    const bool gap = SDL_GetTicks() - m_lastFrame >= kFrameGapMs ||
                     (pf::IsVirtualTime() && pf::NowMs() - m_lastFrameLayer >= kFrameGapMs);
    if (gap || m_frames == 0) Frame();
  }

  // Events that can change what the window shows: input, and the window system's own exposure and sizing.
  bool Shows(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION: {
        // The window system repeats the pointer's place when the window moves or shows: no news.
        const POINT at{e.motion.x, e.motion.y};
        const bool moved = at.x != m_mouse.x || at.y != m_mouse.y;
        m_mouse = at;
        return moved;
      }
      case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
      case SDL_KEYDOWN: case SDL_TEXTINPUT: case SDL_QUIT:
        return true;
      case SDL_WINDOWEVENT:
        // Uncovered or shown again, the window only needs the last frame put back on the screen.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          m_represent = true;
        return e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_CLOSE;
      default:
        return false;
    }
  }

  void Handle(const SDL_Event& e) {
    if (Shows(e)) m_changed = true;
    ++m_handling;
    InputRouter& in = Router();
    switch (e.type) {
      case SDL_QUIT: in.CloseRequested(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) in.CloseRequested();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
          in.MouseDown(POINT{e.button.x, e.button.y}, e.button.button == SDL_BUTTON_LEFT ? Mouse::Left : Mouse::Right,
                       e.button.clicks >= 2 ? 2 : 1);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
          in.MouseUp(POINT{e.button.x, e.button.y}, e.button.button == SDL_BUTTON_LEFT ? Mouse::Left : Mouse::Right);
        break;
      case SDL_MOUSEMOTION: in.MouseMove(POINT{e.motion.x, e.motion.y}); break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        in.Wheel(POINT{x, y}, e.wheel.y * kWheelNotch);
        break;
      }
      case SDL_KEYDOWN:
        if (UINT vk = VirtualKey(e.key.keysym.sym))
          in.KeyDown(vk, (e.key.keysym.mod & KMOD_SHIFT) != 0, (e.key.keysym.mod & KMOD_CTRL) != 0);
        break;
      case SDL_TEXTINPUT: in.Text(WideOfUtf8(e.text.text)); break;
      default: break;
    }
    --m_handling;
    UpdateCursor();
  }

  // The pointer's shape over what it rests on: a text beam over edits, a sizing arrow over header dividers.
  void UpdateCursor() {
    const Cursor want = Router().CurrentCursor();
    if (want == m_cursorShown) return;
    m_cursorShown = want;
    const SDL_SystemCursor id = want == Cursor::IBeam    ? SDL_SYSTEM_CURSOR_IBEAM
                                : want == Cursor::SizeWE ? SDL_SYSTEM_CURSOR_SIZEWE
                                                         : SDL_SYSTEM_CURSOR_ARROW;
    SDL_Cursor*& c = m_cursors[static_cast<int>(want)];
    if (!c) c = SDL_CreateSystemCursor(id);
    if (c) SDL_SetCursor(c);
  }

  void Frame() {
    if (m_inFrame || m_screen.Lost()) return;
    m_inFrame = true;
    auto frames = Frames();
    if (!frames.empty()) {
      SIZE size = ViewSize();
      m_screen.SetSize(size.cx, size.cy);
      const WindowState* s = GetWindowState(frames.front().hwnd);
      std::string title = s ? Utf8(s->text) : std::string();
      if (title != m_title) m_screen.SetTitle(m_title = title);
      if (!m_autoShot.empty() && m_firstShown == 0) m_firstShown = SDL_GetTicks();
    }
    const bool autoShotNow =
        !m_autoShot.empty() && m_firstShown != 0 && SDL_GetTicks() - m_firstShown >= m_autoDelay && m_handling == 0;
    if (autoShotNow) m_screen.RequestShot(m_autoShot);
    const Uint64 began = SDL_GetPerformanceCounter();
    m_screen.BeginFrame();
    DrawView(Router());
    m_screen.EndFrame();
    m_lastFrameMicros = static_cast<double>(SDL_GetPerformanceCounter() - began) * 1e6 /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    m_lastFrame = SDL_GetTicks();
    m_lastFrameLayer = pf::NowMs();
    m_changed = false;
    m_drawnMarks = CurrentMarks();
#ifndef NDEBUG
    m_drawnSignature = TreeSignature();
#endif
    ++m_frames;
    m_inFrame = false;
    if (m_observer) m_observer();
    if (autoShotNow) {
      const bool ok = m_screen.LastShotOk();
      if (ok) {
        // The size the main window's template asks for, so a caller can check the picture against it.
        const WindowState* s = frames.empty() ? nullptr : GetWindowState(frames.front().hwnd);
        const DialogTemplate* t = s ? FindDialogTemplate(s->templateId) : nullptr;
        std::printf("screenshot written: %s %dx%d template %u %dx%d menu %d\n", m_autoShot.c_str(), m_screen.Width(),
                    m_screen.Height(), t ? t->id : 0u, t ? t->cx : 0, t ? t->cy : 0,
                    frames.empty() ? 0 : static_cast<int>(frames.front().client.top));
      } else {
        std::fprintf(stderr, "screenshot failed: %s\n", m_autoShot.c_str());
      }
      std::fflush(nullptr);
      std::_Exit(ok ? 0 : 1);  // a picture was all that was asked for: no closing dialogs or saving
    }
  }

  Screen m_screen;
  int m_hook = 0;
  Cursor m_cursorShown = Cursor::Arrow;
  SDL_Cursor* m_cursors[3] = {};
  Uint32 m_lastFrame = 0;
  int64_t m_lastFrameLayer = 0;
  Uint32 m_lastPoll = 0;
  int64_t m_lastPollLayer = -1;
  TreeMarks m_drawnMarks;
  uint64_t m_drawnSignature = 0;  // debug builds: the check of the marks
  uint64_t m_frames = 0;
  double m_lastFrameMicros = 0;
  POINT m_mouse{-1, -1};
  bool m_represent = false;
  std::function<void()> m_observer;
  bool m_changed = true;
  bool m_inFrame = false;
  int m_handling = 0;  // events being handled (handlers may pump and nest more)
  bool m_quit = false;
  bool m_gone = false;  // the display was lost and the layer left headless
  std::string m_title;
  std::string m_autoShot;
  Uint32 m_autoDelay = 1500;
  Uint32 m_firstShown = 0;
};

ScreenDriver* g_driver = nullptr;

}  // namespace

bool Start() {
  if (g_driver) return true;
  if (const char* off = std::getenv("PANFLASH_HEADLESS"); off && *off && *off != '0') return false;
  if (!HasScreen()) return false;
  auto* driver = new ScreenDriver;
  if (!driver->Open()) {
    delete driver;
    std::fprintf(stderr, "display: no window could be opened, running without one\n");
    return false;
  }
  g_driver = driver;
  SetDisplayDriver(driver);
  return true;
}

void Stop() {
  if (!g_driver) return;
  if (g_driver->Gone()) return;  // left to the end of the process
  SetDisplayDriver(nullptr);
  g_driver->Close();
  delete g_driver;
  g_driver = nullptr;
}

bool IsRunning() { return g_driver != nullptr && !g_driver->Gone(); }

bool Lost() { return g_driver != nullptr && g_driver->Gone(); }

bool SaveScreenshot(const std::string& path) { return g_driver && g_driver->Shot(path); }

uint64_t FrameCount() { return g_driver ? g_driver->DrawnFrames() : 0; }

double LastFrameMicros() { return g_driver ? g_driver->LastFrameMicros() : 0.0; }

void SetFrameObserver(std::function<void()> observer) {
  if (g_driver) g_driver->SetObserver(std::move(observer));
}

}  // namespace pf::display
