// The sending-device page's fixed tables: model display names, LCD buttons and list layouts by model, step and
// result texts, and the board rows made from a version table.
#pragma once
#include "core/TargetRecord.h"
#include "mfc/CString.h"

#include <vector>

// Display name of a sender model by the low byte of its id; "new" for a code without one. It also names the
// model's folder of ready packs.
CString SenderTypeName(int typeCode);

// Which LCD buttons (group 1205, logo 1206, font 1207) a model of category 1 or 2 shows.
enum class ELcdButtons { None, FontOnly, All };
ELcdButtons LcdButtonsOfModel(int model);

// The logo pictures a sender accepts: an exact width or a largest one, and a largest height; the refusal names
// the limits. A limit of 0 takes every picture.
struct SLogoLimit {
  bool exactWidth = false;
  int width = 0;
  int maxHeight = 0;
  const wchar_t* refusalKey = nullptr;  // formatted with the height (exact width) or with width and height
  bool Accepts(int pictureWidth, int pictureHeight) const;
};
SLogoLimit LogoLimitOf(int category, int model);

// The sender font pack of a sender, below the program folder.
const wchar_t* SenderFontFileOf(int category, int model);
// True for the sender that writes the receiving-card font instead of its own.
bool WritesReceiverFont(int category, int model);
inline constexpr const wchar_t* kReceiverFontFile = L"UpgradePack\\RcvFont\\TOTAL.bin";

// The pack's file name without folder and extension, as the upgrade log names the version written.
CString PackFileTitle(const CString& packPath);

// Which dialog chooses the programs before an upgrade.
enum class EProgramChoice { None, ProcessorList, VersionInfo };
EProgramChoice ProgramChoiceOf(int category, int model);

// How the page places its two lists for a sender.
enum class EListLayout {
  Split,      // board list shown, both lists meet half-way
  Recorded,   // board list shown, both lists keep their template rectangles
  SenderOnly, // board list hidden, sender list down to the board list's bottom
  Unchanged,  // nothing moved
};
EListLayout ListLayoutOf(int category, int model);

// Key of the step's text, or null for a code without one.
const wchar_t* SenderStepKey(int step);
// Key of the text a step ends with (success or failure), or null when the step ends with an empty text.
const wchar_t* SenderStepEndKey(int step, bool succeeded);
// Key of the result text of a record status other than 6 and 11 (which the page formats itself).
const wchar_t* SenderStatusKey(int status);

// One board row of the board list.
struct SBoardRow {
  CString name;
  CString arm;
  CString fpga;
};
// How the four HDMI rows of slots 7..14 are named: "HDMI1".., "HDMI&DP1".. (category 2 with the flag), or left
// out with every row after them (category 2 without an information table).
enum class EHdmiRows { Hdmi, HdmiDp, CutHere };
// Appends the table's board rows in the fixed order; a row whose texts are both empty or "NA" is skipped.
void AppendBoardRows(const SVersionTable& versions, EHdmiRows hdmi, std::vector<SBoardRow>* rows);
