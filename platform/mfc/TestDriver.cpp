// The headless test driver over the layer's answer hooks and input.
#include "mfc/TestDriver.h"
#include "mfc/Clipboard.h"
#include "mfc/FileDialog.h"
#include "mfc/LayerInternal.h"
#include "mfc/Menu.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/UiDriver.h"
#include "win32/Clock.h"

#include <deque>
#include <map>

namespace pf::test {

namespace {

// Lets tests run the UI without a display by preparing answers before the code under test opens a
// dialog, box or menu. Reset installs Answer and AnswerMenu as the layer's hooks, so it has to run
// first. When something opens, the hook records it and takes the next prepared answer from the
// shared Driver state, or reports that there is none. The input functions act on a control and
// then pump messages, so their effects have been handled by the time they return.
struct DialogAnswer {
  std::function<void(CDialog&)> fn;
  // A repeating answer stays at the front of its queue, so answers queued behind it for the same
  // template are not reached.
  bool repeat = false;
};

struct Driver {
  std::deque<int> boxAnswers;
  // Used only once boxAnswers is empty; no value means there is no default.
  std::optional<int> boxDefault;
  std::vector<MessageBoxRecord> boxes;
  std::map<UINT, std::deque<DialogAnswer>> dialogs;
  std::vector<UINT> opened;
  // An entry without a value stands for cancelling the dialog.
  std::deque<std::optional<std::wstring>> files;
  std::deque<UINT> popups;
  std::vector<PopupRecord> popupRecords;
};

// Built on first use, so answers can be queued at any time. Reset assigns a new Driver to the same
// object, which empties the vectors that callers hold references to.
Driver& D() {
  static Driver d;
  return d;
}

// Tries the queued answers, then the default, then a function registered for the box's template
// id. With none of these it returns None, and the box stays recorded.
ModalAnswer AnswerBox(MessageBoxDialog& box) {
  auto& d = D();
  MessageBoxRecord r{box.Text().str(), box.Caption().str(), box.Style(), 0};
  std::optional<int> answer;
  if (!d.boxAnswers.empty()) {
    answer = d.boxAnswers.front();
    d.boxAnswers.pop_front();
  } else {
    answer = d.boxDefault;
  }
  r.result = answer.value_or(IDCANCEL);
  // Recorded before the answer is given, as the click can destroy the box.
  d.boxes.push_back(r);
  if (!answer) {
    // A box may also be answered like any dialog, by a function for its template id.
    auto it = d.dialogs.find(kMessageBoxTemplateId);
    if (it == d.dialogs.end() || it->second.empty()) return ModalAnswer::None;
    // Copied before the pop, which destroys the queued element; the function is then free to queue
    // further answers.
    DialogAnswer a = it->second.front();
    if (!a.repeat) it->second.pop_front();
    a.fn(box);
    Pump();
    d.boxes.back().result = box.IsEnding() ? box.Result() : IDCANCEL;
    return ModalAnswer::Answered;
  }
  // Buttons use their result as control id, so the answer finds its button directly. IDYES on a
  // plain OK box finds none, which is reported, and the box is ended so that it does not stay
  // open.
  HWND button = ::GetDlgItem(box.m_hWnd, *answer);
  if (!button) {
    ReportHeadlessFailure("message box has no button for answer " + std::to_string(*answer));
    box.EndDialog(IDCANCEL);
    return ModalAnswer::Answered;
  }
  // A notice box deletes itself when OK is clicked, so box must not be touched after this.
  input::ClickButton(button);
  return ModalAnswer::Answered;
}

// Returning None on an empty queue lets Answer go on to a function registered for the template id.
ModalAnswer AnswerFile(CFileDialog& dlg) {
  auto& d = D();
  if (d.files.empty()) return ModalAnswer::None;
  auto path = d.files.front();
  d.files.pop_front();
  if (!path) {
    input::ClickButton(::GetDlgItem(dlg.m_hWnd, IDCANCEL));
    return ModalAnswer::Answered;
  }
  ::SetWindowTextW(::GetDlgItem(dlg.m_hWnd, kFileNameEditId), path->c_str());
  input::ClickButton(::GetDlgItem(dlg.m_hWnd, IDOK));
  // If OK left the dialog open, for instance because it refused the path, it is cancelled so that
  // the modal loop can end.
  if (::IsWindow(dlg.m_hWnd) && !dlg.IsEnding()) input::ClickButton(::GetDlgItem(dlg.m_hWnd, IDCANCEL));
  return ModalAnswer::Answered;
}

// The id is recorded even when nothing answers. A message box returns at once since AnswerBox does
// its own lookup by template id, while an unanswered file dialog falls through to the lookup
// below.
ModalAnswer Answer(CDialog& dlg) {
  auto& d = D();
  const UINT id = dlg.GetTemplateId();
  d.opened.push_back(id);
  if (id == kMessageBoxTemplateId)
    if (auto* box = dynamic_cast<MessageBoxDialog*>(&dlg)) return AnswerBox(*box);
  // A file dialog without a queued path may still have an answer by its template id.
  if (id == kFileDialogTemplateId)
    if (auto* file = dynamic_cast<CFileDialog*>(&dlg))
      if (ModalAnswer a = AnswerFile(*file); a != ModalAnswer::None) return a;
  auto it = d.dialogs.find(id);
  if (it == d.dialogs.end() || it->second.empty()) return ModalAnswer::None;
  DialogAnswer a = it->second.front();
  if (!a.repeat) it->second.pop_front();
  a.fn(dlg);
  Pump();
  return ModalAnswer::Answered;
}

// Copies the ids and texts of the top-level items, so the record outlives the menu; a popup item
// shows up with id 0xFFFFFFFF. The chosen command is not checked against the items.
std::optional<UINT> AnswerMenu(HMENU menu, HWND owner) {
  auto& d = D();
  PopupRecord r;
  r.owner = owner;
  if (const MenuState* m = GetMenuData(menu))
    for (const auto& item : m->items) r.items.emplace_back(item.id, item.text);
  d.popupRecords.push_back(std::move(r));
  if (d.popups.empty()) return std::nullopt;
  UINT c = d.popups.front();
  d.popups.pop_front();
  return c;
}

// The argument is evaluated before the call, so the input happens first and the messages it posted
// are handled next.
bool Pumped(bool ok) {
  Pump();
  return ok;
}

}  // namespace

// Windows go first, while the queue and timers still exist, so whatever their teardown posts or
// starts is cleared too. Prepared answers and records are dropped before the hooks are set.
void Reset() {
  pf::DestroyAllWindows();
  pf::DestroyAllMenus();
  pf::ClearMessageQueue();
  pf::ClearTimers();
  D() = Driver{};
  pf::SetStrictHeadless(true);
  pf::SetModalAnswerHook(Answer);
  pf::SetPopupAnswerHook(AnswerMenu);
  pf::SetUiLanguage(1);
  pf::ForgetFileDialogFolders();
  pf::SetClipboardText(L"");
}

// The pf:: qualifier is needed: the bare name would find this function again and recurse.
void SetFailureHandler(std::function<void(const std::string&)> handler) { pf::SetFailureHandler(std::move(handler)); }

void AnswerMessageBox(int result) { D().boxAnswers.push_back(result); }
// Passing no value removes the default.
void AnswerAllMessageBoxes(std::optional<int> result) { D().boxDefault = result; }
const std::vector<MessageBoxRecord>& MessageBoxes() { return D().boxes; }
// Clears the records only; queued answers and the default stay.
void ClearMessageBoxes() { D().boxes.clear(); }

// For message boxes the function is reached only when no queued answer or default applies.
void AnswerDialog(UINT templateId, std::function<void(CDialog&)> fn, bool repeat) {
  D().dialogs[templateId].push_back(DialogAnswer{std::move(fn), repeat});
}

const std::vector<UINT>& OpenedDialogs() { return D().opened; }
void AnswerFileDialog(const std::wstring& path) { D().files.push_back(path); }
void CancelFileDialog() { D().files.push_back(std::nullopt); }
void AnswerPopupMenu(UINT command) { D().popups.push_back(command); }
const std::vector<PopupRecord>& PopupMenus() { return D().popupRecords; }

HWND Item(HWND parent, int id) { return ::GetDlgItem(parent, id); }
HWND Item(const CWnd& parent, int id) { return ::GetDlgItem(parent.GetSafeHwnd(), id); }

bool Click(HWND control) { return Pumped(input::ClickButton(control)); }
bool Click(const CWnd& parent, int id) { return Click(Item(parent, id)); }
bool Key(HWND target, UINT vk, UINT modifiers) { return Pumped(input::KeyDown(target, vk, modifiers)); }
bool Char(HWND target, wchar_t ch) { return Pumped(input::TypeChar(target, ch)); }
bool Type(HWND edit, const wchar_t* text) { return Pumped(input::TypeText(edit, text)); }
bool Focus(HWND target) { return Pumped(input::SetFocus(target)); }
bool ToggleCheck(HWND list, int row) { return Pumped(input::ToggleListCheck(list, row)); }
bool ClickRow(HWND list, int row, UINT code) { return Pumped(input::ClickListRow(list, row, code)); }
bool SelectCombo(HWND combo, int index) { return Pumped(input::SelectComboItem(combo, index)); }
bool SelectTab(HWND tab, int index) { return Pumped(input::SelectTab(tab, index)); }
bool SelectTreeItem(HWND tree, HTREEITEM item) { return Pumped(input::SelectTreeItem(tree, item)); }
bool DoubleClickTreeItem(HWND tree, HTREEITEM item) { return Pumped(input::DoubleClickTreeItem(tree, item)); }
bool PickDate(HWND picker, const SYSTEMTIME& date) { return Pumped(input::PickDate(picker, date)); }
bool MenuCommand(const CWnd& window, UINT id) { return Pumped(input::ChooseMenuCommand(window.GetSafeHwnd(), id)); }
bool SystemCommand(const CWnd& window, UINT id) { return Pumped(input::ChooseSystemCommand(window.GetSafeHwnd(), id)); }
bool Close(const CWnd& window) { return Pumped(input::CloseWindow(window.GetSafeHwnd())); }

void Pump() { pf::PumpWindowMessages(); }

// Steps the clock from one due timer to the next instead of jumping, so each handler sees its own
// time. From 0 with a timer every 100 ms, advancing 250 stops at 100 and 200, then moves the last
// 50. The loop relies on Pump to retire or reschedule the due timer.
void AdvanceTime(int64_t ms) {
  const int64_t end = pf::NowMs() + ms;
  Pump();
  for (;;) {
    const int64_t next = pf::NextTimerDueMs();
    // A negative value means no timer is pending.
    if (next < 0 || next > end) break;
    // An overdue timer needs no clock step, only the pump.
    if (next > pf::NowMs()) pf::AdvanceTime(next - pf::NowMs());
    Pump();
  }
  // A handler may itself have moved the clock past the end, and time is not turned back.
  if (end > pf::NowMs()) pf::AdvanceTime(end - pf::NowMs());
  Pump();
}

std::wstring Text(HWND window) {
  const auto* s = GetWindowState(window);
  return s ? s->text : std::wstring();
}

bool Visible(HWND window) { return ::IsWindowVisible(window); }
bool Enabled(HWND window) { return ::IsWindowEnabled(window); }

// -1 marks an unknown handle, which keeps it apart from the unchecked state 0.
int Check(HWND button) {
  const auto* s = GetWindowState(button);
  return s ? s->check : -1;
}

// Rows may hold fewer texts than there are columns: asking for column 2 of a row with two texts
// gives an empty string, as does a bad row or handle.
std::wstring ListText(HWND list, int row, int column) {
  const auto* s = GetWindowState(list);
  if (!s || row < 0 || row >= static_cast<int>(s->items.size()) || column < 0) return {};
  const auto& t = s->items[static_cast<size_t>(row)].texts;
  return column < static_cast<int>(t.size()) ? t[static_cast<size_t>(column)] : std::wstring();
}

// An empty list gives 0, an unknown handle -1.
int ListRows(HWND list) {
  const auto* s = GetWindowState(list);
  return s ? static_cast<int>(s->items.size()) : -1;
}

bool ListChecked(HWND list, int row) {
  const auto* s = GetWindowState(list);
  return s && s->IsChecked(row);
}

// Returns a copy, so later changes to the combo box do not show in it.
std::vector<std::wstring> ComboItems(HWND combo) {
  const auto* s = GetWindowState(combo);
  return s ? s->strings : std::vector<std::wstring>{};
}

int CurSel(HWND window) {
  const auto* s = GetWindowState(window);
  return s ? s->curSel : -1;
}

CellColors CellColor(HWND list, int row, int column) { return QueryListCellColors(list, row, column); }
COLORREF TextColor(HWND control) { return QueryControlColors(control).text; }
CWnd* ActiveModal() { return CWnd::FromHandle(ActiveModalWindow()); }

}  // namespace pf::test
