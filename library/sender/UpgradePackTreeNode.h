// CUpgradePackTreeNode: the ready packs of one sender model listed in its folder's "packcfg.xml", and the
// sending-device page's pack choice built on it (menu of those packs, else the file dialog).
#pragma once
#include "mfc/CString.h"
#include "mfc/Collections.h"

class CMenu;
class CWnd;

// Command id of the first ready pack in the pack menu; the others follow in list order.
constexpr int kFirstPackCommandId = 65536;

class CUpgradePackTreeNode {
 public:
  CUpgradePackTreeNode();
  ~CUpgradePackTreeNode();
  CUpgradePackTreeNode(const CUpgradePackTreeNode&) = delete;
  CUpgradePackTreeNode& operator=(const CUpgradePackTreeNode&) = delete;

  // Reads folder + "packcfg.xml" (folder ends with a backslash) and appends one child per pack whose file exists,
  // whose hardware-set number is hardwareSetNumber and whose name stays inside the folder. 0 on success,
  // ERR_INVALIDARG for a null folder, E_FAIL without the file, else the first failure of the XML reader.
  int LoadPackCfg(LPCWSTR folder, BYTE hardwareSetNumber);
  CString GetName() const { return m_strName; }
  // Appends one command per child, ids from *nextId on; each child keeps its id. Returns 0.
  int BuildMenu(CMenu* menu, int* nextId);
  // The child with the command id (searched below the children too when descend is set); null when none.
  CUpgradePackTreeNode* FindById(int id, BOOL descend);
  void DeleteChildren();

  int GetId() const { return m_nId; }
  CString GetMd5() const { return m_strMd5; }
  CString GetHardwareSetNumber() const { return m_strHardwareSetNumber; }
  CString GetPath() const { return m_strPath; }
  CUpgradePackTreeNode* GetParent() const { return m_pParent; }
  int GetChildCount() const { return static_cast<int>(m_arrChildren.GetSize()); }
  CUpgradePackTreeNode* GetChild(int index) const { return m_arrChildren.GetAt(index); }

 private:
  int m_nId;
  CString m_strName;
  CString m_strMd5;
  CString m_strHardwareSetNumber;
  CString m_strPath;
  CUpgradePackTreeNode* m_pParent;
  CArray<CUpgradePackTreeNode*> m_arrChildren;
};

// The corruption check of a chosen pack: true only when md5 is not empty and equals the file's MD5 exactly.
bool VerifyFileMd5(const CString& path, const CString& md5);

// The folder of a model's ready packs: program folder + "UpgradePack\" + display name + "\".
CString GetUpgradePackFolder(const CString& modelName);

// The page's pack choice for a model (display name) and hardware set: the ready-pack menu below the left edge
// of button, or the file dialog when there is no ready pack. The path of the chosen pack, or empty when the
// user cancels or the chosen ready pack fails its MD5 check (after telling the user).
CString ChooseUpgradePack(CWnd* page, CWnd* button, const CString& modelName, BYTE hardwareSetNumber);
// The pack file dialog ("(*.fw)|*.fw||"); empty on Cancel.
CString BrowseUpgradePack(CWnd* page);
