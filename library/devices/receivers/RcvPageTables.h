// The receiving-card page's fixed tables: list columns by mode, step and status texts, preset kinds and the preset
// pack tree, add-on kinds.
#pragma once
#include "devices/receivers/RcvManagement.h"
#include "pages/PageHost.h"

#include <string>
#include <vector>

// The logical columns of the card list; the port column exists in sender-card mode only, and every use of a
// column (building, filling, the state column, colouring) goes through RcvColumnIndex.
enum ERcvColumn : int {
  RC_INDEX,
  RC_PORT,
  RC_VERSION,
  RC_UPGRADABLE,
  RC_FONT,
  RC_OTHER,
  RC_RATIO,
  RC_STATE,
  RC_COUNT
};
bool RcvHasPortColumn(EConnectionMode mode);
int RcvColumnIndex(ERcvColumn column, EConnectionMode mode);

// Text keys of a step's start, of its end (OK and failure) and whether a blank goes before the percent.
const wchar_t* RcvStepStartKey(int step);
const wchar_t* RcvStepEndKey(int step, bool ok);
bool RcvStepBlankBeforePercent(int step);
// The state text key of a record's status; statuses 3, 4, 5 also give a tip key.
const wchar_t* RcvStatusKey(int status);
const wchar_t* RcvStatusTipKey(int status);
// 1, 12 and 14 count as success on this page.
bool RcvStatusSucceeded(int status);
// Failed writes whose state cell is drawn red.
bool RcvStatusDrawnRed(int status);

// The preset kind of a card by its size code (0..9), -1 when there is none.
int RcvPresetKind(int sizeCode);
// The size code of a preset kind; 0 outside 0..9.
int RcvPresetSizeCode(int kind);

struct SRcvPresetGroup {
  std::wstring name;
  std::vector<std::wstring> packs;
};
struct SRcvPresetKind {
  std::wstring variant;
  std::vector<SRcvPresetGroup> groups;  // only groups with packs
};
// The preset pack tree of a kind; an empty variant for a kind outside 0..9.
SRcvPresetKind RcvPresetTree(int kind);
// The folder of the preset packs under the program folder, with its trailing separator.
constexpr const wchar_t* kRcvPresetFolder = L"UpgradePack\\RcvUpgrade\\";

// The add-on kind a card adds to the choice (92, 96..100, 102), 0 for none; the chain of the page's choice.
int RcvAddonKindOf(const SRcvCardInfo& info);
// Whether the card carries the add-on the kind writes.
bool RcvCarriesAddon(const SRcvCardInfo& info, int kind);
// The caption key of the add-on group for a kind.
const wchar_t* RcvAddonCaptionKey(int kind);

// The default file name of a read-back: the version text up to the blank before its "(" suffix, plus ".fw".
CString RcvReadBackName(const CString& versionText);
// The file name without folder (either separator) and without its extension.
CString RcvFileStem(const CString& path);
// A path names a pack when it ends in "fw" in any letter case.
bool RcvIsPackPath(const CString& path);
