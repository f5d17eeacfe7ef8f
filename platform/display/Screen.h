// The SDL window with its renderer and ImGui context that the display draws into, and PNG shots of its frames.
#pragma once
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace pf::display {

// True when the machine has a screen to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
bool HasScreen();

class Screen {
 public:
  Screen() = default;
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Opens the window (hidden until the first frame) with a renderer that works without a GPU, and loads the font.
  bool Open(const std::string& titleUtf8, int width, int height);
  void Close();
  bool IsOpen() const { return m_window != nullptr; }
  // True once the connection to the window system broke (the X server ended); nothing more may be drawn.
  bool Lost() const;

  void SetTitle(const std::string& titleUtf8);
  void SetSize(int width, int height);
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // One frame: BeginFrame, then ImGui drawing, then EndFrame presents it (and writes a requested shot first).
  void BeginFrame();
  void EndFrame();
  // Puts the last frame on the screen again (the window was uncovered) without drawing a new one.
  void Present();
  // The next EndFrame writes the frame to a PNG file at `path`.
  void RequestShot(const std::string& path);
  bool ShotPending() const { return !m_shotPath.empty(); }
  // Result of the last written shot.
  bool LastShotOk() const { return m_lastShotOk; }

  ImFont* Font() const { return m_font; }
  SDL_Window* Window() const { return m_window; }
  SDL_Renderer* Renderer() const { return m_renderer; }

 private:
  bool WriteShot(const std::string& path);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  std::unique_ptr<ImFontAtlas> m_atlas;  // shared with the context, which does not own it
  ImGuiContext* m_context = nullptr;
  ImFont* m_font = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_shown = false;
  bool m_sdlInit = false;
  std::string m_shotPath;
  bool m_lastShotOk = false;
};

}  // namespace pf::display
