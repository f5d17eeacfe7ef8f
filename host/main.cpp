// Entry point of the host program: the one application object, started and ended as the framework would.
#include "PanflashApp.h"
#include "display/Display.h"

CPanflashApp theApp;

int main() {
  // Opens the window when the machine has a display; otherwise the program runs headless.
  pf::display::Start();
  theApp.InitInstance();
  const int code = theApp.ExitInstance();
  return pf::display::Lost() ? 1 : code;
}
