// The settings file Panflash.cfg: read into a fresh record, written back, read again; what was read must come back.
#include "FuzzSupport.h"

#include "SysConfig.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring path = fuzz::WriteScratch("Panflash.cfg", data, size);
  g_SysConfig = SSysConfig();
  g_SysConfig.CfgPath = path.c_str();
  if (LoadConfig() < 0) return 0;
  const SSysConfig read = g_SysConfig;
  g_SysConfig.CfgPath = fuzz::ScratchPath("saved.cfg").c_str();
  if (SaveConfig() < 0) return 0;
  const CString savedPath = g_SysConfig.CfgPath;
  g_SysConfig = SSysConfig();
  g_SysConfig.CfgPath = savedPath;
  if (LoadConfig() < 0) std::abort();
  const SSysConfig& back = g_SysConfig;
  if (back.Language != read.Language || back.NicName != read.NicName || back.NicDesp != read.NicDesp ||
      back.PlayBoxMode != read.PlayBoxMode || back.SenderCardMode != read.SenderCardMode ||
      back.IsUserNetCard != read.IsUserNetCard || back.NicNum != read.NicNum)
    std::abort();
  return 0;
}
