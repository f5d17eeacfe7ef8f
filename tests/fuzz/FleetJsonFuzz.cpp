// The fleet file devices.json: parsed, and when accepted written out and parsed again.
#include "FuzzSupport.h"

#include "vyxdevice/SimFleet.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vyx::SimFleet fleet;
  std::string error;
  if (!vyx::ParseFleetJson(text, fleet, &error)) return 0;
  const std::string written = vyx::FleetToJson(fleet);
  vyx::SimFleet again;
  vyx::ParseFleetJson(written, again, &error);
  return 0;
}
