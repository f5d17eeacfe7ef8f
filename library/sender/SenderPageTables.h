// The sending-device page's fixed tables: model display names, LCD buttons and list layouts from the model rows,
// step and result texts, and the board rows made from a version table.
#pragma once
#include "core/SenderModel.h"
#include "core/TargetRecord.h"
#include "mfc/CString.h"

#include <vector>

// Display name of a sender model by the low byte of its id; "new" for a code without one. It also names the
// model's folder of ready packs.
CString SenderTypeName(int typeCode);

// Which LCD buttons (group 1205, logo 1206, font 1207) a model of category 1 or 2 shows.
ELcdButtons LcdButtonsOfModel(int model, int category = DC_SENDER);
// The logo pictures a sender takes, and the key of the refusal (formatted with the height for an exact width,
// else with width and height). A model without a row: the small logo for categories 1 and 2, any for the others.
SLogoLimit LogoLimitOf(int category, int model);
const wchar_t* LogoRefusalKey(const SLogoLimit& limit);

// The font pack of a sender and its file below the program folder. A model without a row: series 3 for modular
// processors, series 1 for the others.
ESenderFont SenderFontOf(int category, int model);
const wchar_t* SenderFontFile(ESenderFont font);

// How the page places its two lists for a sender; a model without a row: sender list only for categories 1 and
// 2, nothing moved for the others.
EListLayout ListLayoutOf(int category, int model);

// Key of the step's text, or null for a code without one.
const wchar_t* SenderStepKey(int step);
// Key of the text a step ends with (success or failure), or null when it has none: a program step that succeeded
// ends with its own text at full progress, the others with an empty text.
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
