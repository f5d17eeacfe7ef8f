// usbpump-harness: lists the bulk pipes of the USB devices through libusb, or runs the driver on one device.
#include "HarnessCommands.h"

#include <iostream>

int main(int argc, char** argv) {
  return usbpump::RunHarness(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
