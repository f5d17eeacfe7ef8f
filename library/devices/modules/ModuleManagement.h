// CModuleManagement and the device steps of the LED-module page: detection, the card and module counts, the port-card
// list, the transfer of the whole module file, its commit and the per-module results. Each step takes the device lock.
#pragma once
#include "mfc/CString.h"
#include "vyxdevice/DeviceRecords.h"
#include "win32/WinTypes.h"

#include <vector>

struct ICardflashCallbacker;
struct IProgressWatcherEx2;

constexpr int MODULE_ALL_CARDS = 0xFFFF;
constexpr int MODULE_CARD_LIST_SIZE = 2048;

class CModuleManagement {
 public:
  void SetCallbacker(ICardflashCallbacker* callbacker) { m_pCallbacker = callbacker; }
  // Lists the cards of the port and their modules: `cards` := the cards, `modules` += the modules of `card` (or of
  // every card for MODULE_ALL_CARDS). False when there are no cards or `card` is not below their number.
  bool CountCardModules(BYTE sender, BYTE port, int card, int& modules, int& cards);

 private:
  ICardflashCallbacker* m_pCallbacker = nullptr;
  std::vector<const SModuleCardObject*> m_Cards;  // of the last count
};

HRESULT DetectModules(BYTE sender, BYTE port);
// The port-card list (request kind 3) into `list` (MODULE_CARD_LIST_SIZE entries); `count` := the entries read.
HRESULT ReadModuleInfoBlock(BYTE sender, BYTE port, SPortCardEntry* list, int& count);
// Entry 0's facts: the module file is the image and its trailer.
uint32_t ModuleImageLength(const SPortCardEntry& entry);
uint32_t ModuleFlashAddress(const SPortCardEntry& entry);
uint32_t ModuleFileLength(const SPortCardEntry& entry);
// Transfers the whole file to one card (0-based) or MODULE_ALL_CARDS as step 20.
HRESULT SendModuleProgram(const SPortCardEntry* list, BYTE sender, BYTE port, int card, const BYTE* data, int length,
                          IProgressWatcherEx2* watcher);
// Commits the image (its length and CRC) as step 18: prepare, 3 s, send, 8 s, commit.
HRESULT WriteModuleProgram(const SPortCardEntry* list, BYTE sender, BYTE port, const BYTE* data, uint32_t imageLength,
                           uint32_t flash, int card, IProgressWatcherEx2* watcher);
int GetReceiverCardCount(BYTE sender, BYTE port);
// The card's module table; null without a sender or such a card.
const SModuleCardTable* GetModuleCardTable(BYTE sender, BYTE port, int card);
const SModuleResultTable* GetModuleResults(BYTE sender, BYTE port, int card);
// Connector and module numbers (1-based) and the version text ("%d.%.2d ", "--" for 0.00); returns whether the
// module has a version.
bool FormatModuleVersion(const SModuleEntry& entry, int& connector, int& module, CString& text);
// The result of each module in the order group 0..31 x position 0..7 (true: taken).
std::vector<bool> OrderedModuleResults(const SModuleResultTable& results);
