// Opens the SDL window on a renderer that works without a GPU, runs ImGui frames in it and writes PNG shots.
#include "display/Screen.h"
#include "display/Fonts.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace pf::display {

namespace {
// ImGui keeps a pointer to the ranges until the atlas is destroyed.
std::vector<unsigned short> g_ranges;

bool g_lost = false;

// The display library's own handlers end the process from inside whatever call met the broken connection, with
// windows still open; these only note the break (later calls on the connection do nothing), and the driver ends
// the program's loops in order.
int NoteLostDisplay(Display*) {
  g_lost = true;
  return 0;
}
void AfterLostDisplay(Display*, void*) { g_lost = true; }

void WatchForLostDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
  XSetIOErrorHandler(NoteLostDisplay);
  XSetIOErrorExitHandler(info.info.x11.display, AfterLostDisplay, nullptr);
}
}  // namespace

bool HasScreen() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

Screen::~Screen() { Close(); }

bool Screen::Open(const std::string& titleUtf8, int width, int height) {
  if (m_window) return true;
  // The font's thousands of glyphs are rasterised on a worker while SDL and the window start.
  auto fonts = std::async(std::launch::async, [] {
    auto atlas = std::make_unique<ImFontAtlas>();
    ImFont* font = LoadDialogFont(atlas.get(), g_ranges);
    atlas->Build();
    return std::make_pair(std::move(atlas), font);
  });
  // The software renderer presents straight through the window system's framebuffer (no OpenGL: no GL driver and
  // its worker threads loaded for nothing), unless the user's SDL_RENDER_DRIVER asks for a hardware renderer.
  const char* driver = std::getenv("SDL_RENDER_DRIVER");
  if (!driver || !*driver || std::string(driver) == "software")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // SIGTERM and SIGINT are the program's to handle (see pf::EndOnTerminationSignals), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return false;
  m_sdlInit = true;
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
  m_window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_width, m_height,
                              SDL_WINDOW_HIDDEN);
  if (!m_window) {
    Close();
    return false;
  }
  WatchForLostDisplay(m_window);
  // Software unless the user's SDL_RENDER_DRIVER says otherwise: works without a GPU and reads pixels back exactly.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  m_renderer = SDL_CreateRenderer(m_window, -1, 0);
  if (!m_renderer) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!m_renderer) {
    Close();
    return false;
  }
  IMGUI_CHECKVERSION();
  auto built = fonts.get();
  m_atlas = std::move(built.first);
  m_context = ImGui::CreateContext(m_atlas.get());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the program
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  // Pixel-aligned shapes need no anti-aliased fringes; without them the software renderer has far fewer triangles.
  ImGui::GetStyle().AntiAliasedLines = false;
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;
  ImGui::GetStyle().AntiAliasedFill = false;
  m_font = built.second;
  ImGui_ImplSDL2_InitForSDLRenderer(m_window);
  ImGui_ImplSDLRenderer_Init(m_renderer);
  return true;
}

bool Screen::Lost() const { return g_lost; }

void Screen::Close() {
  // A broken connection takes no more calls: what SDL and ImGui hold is left to the end of the process.
  if (g_lost) return;
  if (m_context) {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m_context);
    m_context = nullptr;
    m_font = nullptr;
  }
  m_atlas.reset();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  m_renderer = nullptr;
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  if (m_sdlInit) SDL_Quit();
  m_sdlInit = false;
  m_shown = false;
}

void Screen::SetTitle(const std::string& titleUtf8) {
  if (m_window && !g_lost) SDL_SetWindowTitle(m_window, titleUtf8.c_str());
}

void Screen::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  if (m_window && !g_lost) SDL_SetWindowSize(m_window, width, height);
}

void Screen::BeginFrame() {
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The frame is the window's client area at its logical size, whatever the window manager did to it.
  ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(m_width), static_cast<float>(m_height));
  ImGui::NewFrame();
  ImGui::PushFont(m_font);
}

void Screen::EndFrame() {
  ImGui::PopFont();
  ImGui::Render();
  SDL_SetRenderDrawColor(m_renderer, 0xF0, 0xF0, 0xF0, 0xFF);
  SDL_RenderClear(m_renderer);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  if (!m_shotPath.empty()) {
    m_lastShotOk = WriteShot(m_shotPath);
    m_shotPath.clear();
  }
  SDL_RenderPresent(m_renderer);
  if (!m_shown) {
    SDL_ShowWindow(m_window);
    m_shown = true;
  }
}

void Screen::Present() {
  if (m_renderer && m_shown && !g_lost) SDL_RenderPresent(m_renderer);
}

void Screen::RequestShot(const std::string& path) { m_shotPath = path; }

bool Screen::WriteShot(const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0) return false;
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
  return stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4) != 0;
}

}  // namespace pf::display
