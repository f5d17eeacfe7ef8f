// Entry point of the host program: the one application object, started and ended as the framework would.
#include "PanflashApp.h"

CPanflashApp theApp;

int main() {
  theApp.InitInstance();
  return theApp.ExitInstance();
}
