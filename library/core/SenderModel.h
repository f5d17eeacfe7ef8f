// One sending-device model's facts as a row of its family's model file; the facade, the services and the page
// ask the row and never the model id.
#pragma once
#include "mfc/CString.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/WinTypes.h"

#include <memory>
#include <span>

class CSenderManagement;
class SVersionTable;
struct SVersionUpgradeList;

// What the factory does to the library-wide CurrentSenderModel when it makes the class.
enum ECurrentModelRule : int {
  CM_UNCHANGED = 0,
  CM_MODELID = 1,  // CurrentSenderModel := the model id
  CM_ZERO = 2,     // CurrentSenderModel := 0
};

using SenderProcedureFactory = CSenderManagement* (*)(int modelId);
// A model's version formatter: fills the version table of one device; a non-null `hardware` asks for "[HW:%d]".
using SenderVersionFormatter = BOOL (*)(BYTE index, SVersionTable* versions, CString* hardware);
// A model's one-line version text of device `index`.
using SenderVersionText = CString (*)(int index);

// A procedure class as the rows name it; several models share one.
struct SSenderProcedureClass {
  const char* className;
  SenderProcedureFactory create = nullptr;         // null while the class is not built: the facade refuses
  ECurrentModelRule currentModel = CM_UNCHANGED;
  SenderVersionFormatter formatVersions = nullptr;  // null while not built: the board list stays empty
  SenderVersionText versionText = nullptr;          // null while not built: the device's own text is shown
};

// Which LCD buttons (group, logo, font) the page shows for a model of category 1 or 2.
enum class ELcdButtons { None, FontOnly, All };

// How the page places its two lists for a sender.
enum class EListLayout {
  Split,      // board list shown, both lists meet half-way
  Recorded,   // board list shown, both lists keep their template rectangles
  SenderOnly, // board list hidden, sender list down to the board list's bottom
  Unchanged,  // nothing moved
};

// The dialog in which the user chooses the programs of a run before it starts.
enum class EProgramChoice {
  None,           // the procedure writes what the pack holds
  ProcessorList,  // the processor upgrade list (modular processors)
  VersionInfo,    // the version-info dialog and its program rows
};

// The logo pictures a model takes: exactly `width` wide (at most, when not exact), 1 to `maxHeight` high (at most,
// when not exact); a width of 0 takes every picture.
struct SLogoLimit {
  bool exactWidth = false;
  int width = 0;
  int maxHeight = 0;
  bool Accepts(int pictureWidth, int pictureHeight) const;
};
inline constexpr SLogoLimit kSmallLogo{false, 160, 200};
inline constexpr SLogoLimit kAnyLogo{};

// The font pack the font button writes: a sender font of a series, or the receiving-card font.
enum class ESenderFont { Series1, Series2, Series3, ReceiverFont };

// The flash of the largest sending device: no program of one is longer.
inline constexpr uint32_t kSenderFlashBytes = 32u << 20;

// The program rows the version-info dialog offers for a controller: its four-input or its two-input layout.
enum class EProgramRows { None, FourInput, TwoInput };

// The image lengths of one modular pack for the time estimate, the pack read once.
class IModularImageLengths {
 public:
  virtual ~IModularImageLengths() = default;
  virtual int Of(const SVersionUpgradeList& row) const = 0;
};
// Reads the pack of a modular model with its pack class; null when it does not load.
using ModularPackReader = std::unique_ptr<IModularImageLengths> (*)(const CString& packPath);

struct SSenderModelRow {
  int modelId;  // model id (categories 1 and 2) or identity word (category 4)
  EDeviceCategory category = DC_SENDER;  // DC_SENDER also serves category 1, DC_MODULAR the identities
  const SSenderProcedureClass* procedure = nullptr;  // the factory's class; null: the factory makes nothing
  const SSenderProcedureClass* formatter = nullptr;  // whose version formatter fills its board list
  const SSenderProcedureClass* textReader = nullptr; // whose reader makes its version text; null: the device's
  const wchar_t* displayName = nullptr;  // the page's name, also the folder of its ready packs; null: "new"
  ELcdButtons lcdButtons = ELcdButtons::None;
  EListLayout listLayout = EListLayout::SenderOnly;
  EProgramChoice programChoice = EProgramChoice::None;
  EProgramRows programRows = EProgramRows::None;  // with the version-info dialog
  std::span<const BYTE> extraPackModels = {};  // pack model bytes accepted besides the device's own
  ModularPackReader modularPack = nullptr;  // the estimate's pack class (modular models)
  bool boardsMustMatch = false;  // an all-devices run first checks that every device has the same boards
  bool usesUDisk = false;        // upgraded from a USB disk, never from here
  bool anyPackClass = false;     // its packs pass the product-class check whatever class they carry
  bool resetsReceiverBuffer = false;  // itself a receiving card: detection sends the card-information reset
  SLogoLimit logo = kSmallLogo;          // the logo pictures it takes
  ESenderFont font = ESenderFont::Series1;
  uint32_t flashBytes = kSenderFlashBytes;  // what its flash holds: a longer program a device reports is refused
};

// Whether the factory makes a procedure for the row's model in this build.
inline bool HasSenderProcedure(const SSenderModelRow& row) { return row.procedure && row.procedure->create; }

// Each family's model file defines its table; the tables are constant data, so no start-up order matters.
std::span<const SSenderModelRow> SenderCardModelRows();
std::span<const SSenderModelRow> ControllerModelRows();
std::span<const SSenderModelRow> ModularModelRows();

// The row of a model id or identity word of any family, or null (also for 0).
const SSenderModelRow* FindSenderModel(int modelId);
// The row serving a device of this category with this model id or identity, or null.
const SSenderModelRow* FindSenderModel(int category, int modelId);
// The row of the current sender, or null without one (takes the device lock).
const SSenderModelRow* CurrentSenderModelRow();
