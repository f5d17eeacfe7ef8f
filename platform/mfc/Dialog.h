// CDialog and dialog templates: dialogs made once from a table registered by resource id, modal or as children, with
// data exchange (DDX/DDV).
#pragma once
#include "mfc/Wnd.h"

#include <optional>
#include <string>
#include <vector>

class CTime;

namespace pf {

// Kinds of controls a template names; each gives the window class and its basic style.
enum class Ctl {
  PushButton,
  DefPushButton,
  CheckBox,     // auto check box
  RadioButton,  // auto radio button; the first of a group carries WS_GROUP
  GroupBox,
  Static,
  Edit,
  ComboBox,     // drop-down list
  ListBox,
  ListCtrl,     // report view
  TabCtrl,
  TreeCtrl,
  DateTime,
  Custom,       // a plain child window (placeholder for a control made in code)
};

struct DialogControl {
  Ctl kind = Ctl::Static;
  int id = 0;
  const wchar_t* text = L"";
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;                   // added to the kind's basic style (WS_DISABLED, ES_READONLY, WS_GROUP, ...)
  bool hidden = false;               // made without WS_VISIBLE
};

struct DialogTemplate {
  UINT id = 0;
  const wchar_t* caption = L"";
  int cx = 0, cy = 0;  // dialog units
  const wchar_t* font = L"MS Shell Dlg";
  int fontSize = 9;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;  // WS_CHILD for pages
  std::vector<DialogControl> controls = {};
};

// Templates are keyed by id and, where two dialog classes share one id, by the class's name (empty for the rest).
void RegisterDialogTemplate(DialogTemplate t, const char* dialogClass = "");
// The template of this id for the class; a class without its own one gets the id's shared template.
const DialogTemplate* FindDialogTemplate(UINT id, const char* dialogClass = "");
// Every registered template, by id (and class): what a check of the texts they carry walks.
std::vector<const DialogTemplate*> AllDialogTemplates();
// Registers at static-initialisation time from a deliverable's resource file:
//   static const pf::DialogTemplateRegistration kDlg100{{100, L"About", 272, 71, ...}};
struct DialogTemplateRegistration {
  explicit DialogTemplateRegistration(DialogTemplate t, const char* dialogClass = "") {
    RegisterDialogTemplate(std::move(t), dialogClass);
  }
};
// String resources (CString::LoadString), likewise.
struct StringResourceRegistration {
  StringResourceRegistration(UINT id, const wchar_t* text) { SetStringResource(id, text); }
};

// The pixel rectangle of a template rectangle (the layer's one dialog-unit rule, see WindowTree.h).
RECT DialogRectToPixels(int x, int y, int cx, int cy);

}  // namespace pf

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally: OnInitDialog, then a loop until EndDialog; returns the EndDialog value (-1 when the
  // template is missing or creation fails).
  virtual INT_PTR DoModal();
  // Makes the dialog modeless, as a child of parent when its template has WS_CHILD.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);
  // Uses a template built in code instead of a registered one (the layer's own dialogs).
  void SetTemplate(pf::DialogTemplate t);
  // Takes the template registered for this class under the dialog's id (two classes that share an id).
  void SetTemplateClass(const char* dialogClass) { m_templateClass = dialogClass ? dialogClass : ""; }
  UINT GetTemplateId() const { return m_nIDHelp; }
  bool IsModal() const { return m_inModalLoop; }
  // EndDialog was called (the modal loop ends when it next looks).
  bool IsEnding() const { return m_endRequested; }
  // The value given to EndDialog.
  int Result() const { return m_modalResult; }
  void MapDialogRect(LPRECT rect) const;

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL CreateFromTemplate(HWND parent, bool modal);

 private:
  std::optional<pf::DialogTemplate> m_ownTemplate;
  std::string m_templateClass;
  bool m_inModalLoop = false;
  bool m_endRequested = false;
  int m_modalResult = -1;
};

using CDialogEx = CDialog;

class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  // The control of the field being exchanged; a later DDV check reports on it.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
  // Marks the exchange failed: UpdateData returns FALSE and the remaining fields are left alone.
  void Fail();

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  HWND m_hWndLastControl = nullptr;
  bool m_bFailed = false;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Shows the range message (caption: the application name) and fails the exchange when value is outside [min, max].
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
