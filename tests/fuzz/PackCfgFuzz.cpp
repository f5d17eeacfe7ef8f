// The ready-pack list "packcfg.xml": the first byte is the hardware set asked for, the rest the file. The folder
// holds two packs the list may name; the children found are put into a menu and looked up by id.
#include "FuzzSupport.h"

#include "mfc/Menu.h"
#include "sender/UpgradePackTreeNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool folderMade = [] {
    std::filesystem::create_directories(fuzz::ScratchFolder() + "/packs/sub");
    std::ofstream(fuzz::ScratchFolder() + "/packs/a.fw") << "a";
    std::ofstream(fuzz::ScratchFolder() + "/packs/sub/b.fw") << "b";
    return true;
  }();
  (void)folderMade;
  const std::wstring listPath = fuzz::WriteScratch("packs/packcfg.xml", data + 1, size - 1);
  const std::wstring folder = listPath.substr(0, listPath.size() - std::wstring(L"packcfg.xml").size());

  CUpgradePackTreeNode node;
  node.LoadPackCfg(folder.c_str(), data[0]);
  CMenu menu;
  menu.CreatePopupMenu();
  int nextId = kFirstPackCommandId;
  node.BuildMenu(&menu, &nextId);
  for (int id = kFirstPackCommandId; id < nextId; ++id) {
    CUpgradePackTreeNode* child = node.FindById(id, TRUE);
    if (!child) std::abort();
    child->GetPath();
    child->GetMd5();
  }
  return 0;
}
