// The headless test driver: answers modal dialogs, message boxes, file dialogs and popup menus, sends input, reads
// control state, pumps the queue and moves virtual time.
#pragma once
#include "mfc/Dialog.h"
#include "mfc/Input.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf::test {

// Destroys every window and menu, drops messages, timers, answers and records, and turns on strict headless mode
// (a modal with no answer reports a failure and ends with IDCANCEL). Call it at the start of every test.
void Reset();
// Receives each failure (default: print and abort). Tests install one that records a test failure.
void SetFailureHandler(std::function<void(const std::string&)> handler);

struct MessageBoxRecord {
  std::wstring text;
  std::wstring caption;
  UINT style = 0;
  int result = 0;
};
// The next message box is answered with result (IDOK, IDYES, IDNO ...); answers are used in order.
void AnswerMessageBox(int result);
// Every box without a queued answer gets this one (nullopt: none, the box fails the test).
void AnswerAllMessageBoxes(std::optional<int> result);
// Every box shown since Reset, answered or not.
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

// The next modal dialog made from template id runs fn after its OnInitDialog, inside its modal loop; fn fills its
// controls and ends it (e.g. by clicking OK). With repeat the answer stays for every later dialog of that id.
void AnswerDialog(UINT templateId, std::function<void(CDialog&)> fn, bool repeat = false);
// Ids of the modal dialogs opened since Reset, in order (message boxes and file dialogs included).
const std::vector<UINT>& OpenedDialogs();

// The next file dialog gets this path typed into its name field and OK pressed; if it stays open (a refused path)
// it is cancelled. Paths are as the system's code writes them (backslashes). Without a queued path a file dialog
// takes an AnswerDialog of pf::kFileDialogTemplateId.
void AnswerFileDialog(const std::wstring& path);
void CancelFileDialog();

// The next popup menu returns this command (0: dismissed).
void AnswerPopupMenu(UINT command);
// The commands and texts of each popup menu opened since Reset.
struct PopupRecord {
  std::vector<std::pair<UINT, std::wstring>> items;
  HWND owner = nullptr;
};
const std::vector<PopupRecord>& PopupMenus();

// The child of parent with this id (nullptr when none).
HWND Item(HWND parent, int id);
HWND Item(const CWnd& parent, int id);

// Input (see pf::input); each then processes the messages it left in the queue. False when a user could not do it.
bool Click(HWND control);
bool Click(const CWnd& parent, int id);
bool Key(HWND target, UINT vk, UINT modifiers = 0);
bool Char(HWND target, wchar_t ch);
bool Type(HWND edit, const wchar_t* text);
bool Focus(HWND target);
bool ToggleCheck(HWND list, int row);
bool ClickRow(HWND list, int row, UINT code = NM_CLICK);
bool SelectCombo(HWND combo, int index);
bool SelectTab(HWND tab, int index);
bool SelectTreeItem(HWND tree, HTREEITEM item);
bool DoubleClickTreeItem(HWND tree, HTREEITEM item);
bool PickDate(HWND picker, const SYSTEMTIME& date);
bool MenuCommand(const CWnd& window, UINT id);
bool SystemCommand(const CWnd& window, UINT id);
bool Close(const CWnd& window);

// Processes every waiting message and due timer.
void Pump();
// Moves virtual time forward by ms, stopping at each timer that falls due on the way and processing its WM_TIMER.
void AdvanceTime(int64_t ms);

// State readers.
std::wstring Text(HWND window);
bool Visible(HWND window);  // shown, with every ancestor shown
bool Enabled(HWND window);
int Check(HWND button);
std::wstring ListText(HWND list, int row, int column);
int ListRows(HWND list);
bool ListChecked(HWND list, int row);
std::vector<std::wstring> ComboItems(HWND combo);
int CurSel(HWND comboListTabOrList);
CellColors CellColor(HWND list, int row, int column);
COLORREF TextColor(HWND control);
// The visible modal dialog on top (nullptr when none).
CWnd* ActiveModal();

}  // namespace pf::test
