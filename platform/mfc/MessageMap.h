// Message maps: a static table of entries per class, each with a type-erased call into the class's handler.
#pragma once
#include "mfc/WinDefs.h"

#include <functional>

// Builds per-class tables that lead from a message to a member function of the class.
// BEGIN_MESSAGE_MAP opens a static function holding the table, the ON_ macros each add entries to
// it, and END_MESSAGE_MAP closes it and returns the map. Each entry carries a plain function
// pointer that casts the window to the class, unpacks the message parameters and calls the
// handler. The virtual GetMessageMap gives the map of the object's real class, and the base links
// lead on to the parent tables.
class CWnd;

namespace pf {

using MsgThunk = LRESULT (*)(CWnd* self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// message, and for WM_COMMAND / WM_NOTIFY the notification code and control id range. A null thunk ends a table.
struct MsgMapEntry {
  UINT message;
  UINT code;
  UINT idFirst;
  UINT idLast;
  MsgThunk thunk;
};

// The base is held as a function, so a parent's map is built when it is asked for and needs no
// initialisation order between source files.
struct MessageMap {
  const MessageMap* (*base)();
  const MsgMapEntry* entries;
};

}  // namespace pf

// GetThisMessageMap has to be public because a derived class's map takes its address. The macro
// ends in a private section, so members declared after it are private until another access label.
#define DECLARE_MESSAGE_MAP()                            \
 public:                                                 \
  static const ::pf::MessageMap* GetThisMessageMap();    \
  const ::pf::MessageMap* GetMessageMap() const override; \
                                                         \
 private:

// The entries are lambdas inside a static member of theClass, which lets them call its private and
// protected handlers. ThisClass and TheBaseClass are the names the later macros rely on.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
  const ::pf::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
  const ::pf::MessageMap* theClass::GetThisMessageMap() {                                     \
    using ThisClass = theClass;                                                               \
    using TheBaseClass = baseClass;                                                           \
    static const ::pf::MsgMapEntry entries[] = {
// Each entry macro brings its own trailing comma, so the end entry can follow directly, and a
// table without handlers still has one element.
#define END_MESSAGE_MAP()                                                               \
  {0, 0, 0, 0, nullptr}                                                                 \
  }                                                                                     \
  ;                                                                                     \
  static const ::pf::MessageMap map{&TheBaseClass::GetThisMessageMap, entries};        \
  return &map;                                                                          \
  }

// The cast is unchecked: a thunk must only be called with an object of ThisClass or of a class
// derived from it.
#define PF_SELF static_cast<ThisClass*>(self)
// Without captures the lambda converts to MsgThunk, so a body can use only these parameters.
#define PF_THUNK [](CWnd * self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT * result) -> LRESULT

// A single id fills both ends of the range. An id of -1 becomes 0xFFFFFFFF at both ends. The
// handler takes no arguments and its return value is dropped.
#define ON_CONTROL(code, id, fn)                                                            \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), PF_THUNK { \
     (void)message, (void)wParam, (void)lParam, (void)result;                               \
     std::invoke(fn, PF_SELF);                                                              \
     return 0;                                                                              \
   }},
// BN_CLICKED is 0 in Win32, so this entry equals the ON_BN_CLICKED one for the same id.
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)

// The thunk returns *result after the call, so result must be non-null and already hold a value
// for handlers that write none. The cast keeps negative codes comparable as UINT: -2 is stored as
// 0xFFFFFFFE.
#define ON_NOTIFY(code, id, fn)                                                                  \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), PF_THUNK { \
     (void)message, (void)wParam;                                                               \
     std::invoke(fn, PF_SELF, reinterpret_cast<NMHDR*>(lParam), result);                       \
     return *result;                                                                            \
   }},

// The handler's value is cast to LRESULT, so a handler returning void does not compile here.
#define ON_MESSAGE(msg, fn)                                                 \
  {static_cast<UINT>(msg), 0, 0, 0, PF_THUNK {                              \
     (void)message, (void)result;                                           \
     return static_cast<LRESULT>(std::invoke(fn, PF_SELF, wParam, lParam)); \
   }},

// The body must contain its own return. Being a macro argument, it can't hold a comma outside
// parentheses.
#define PF_ON_WM(msg, body)                                \
  {msg, 0, 0, 0, PF_THUNK {                                \
     (void)message, (void)wParam, (void)lParam, (void)result; \
     body                                                  \
   }},

#define ON_WM_CREATE() \
  PF_ON_WM(WM_CREATE, return PF_SELF->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() PF_ON_WM(WM_DESTROY, PF_SELF->OnDestroy(); return 0;)
#define ON_WM_CLOSE() PF_ON_WM(WM_CLOSE, PF_SELF->OnClose(); return 0;)
#define ON_WM_PAINT() PF_ON_WM(WM_PAINT, PF_SELF->OnPaint(); return 0;)
#define ON_WM_TIMER() PF_ON_WM(WM_TIMER, PF_SELF->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
// The command is passed with its low four bits unmasked.
#define ON_WM_SYSCOMMAND() \
  PF_ON_WM(WM_SYSCOMMAND, PF_SELF->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
// The size is unpacked from the two words of lParam: 0x01E00280 gives width 640 and height 480.
#define ON_WM_SIZE()                                                                                \
  PF_ON_WM(WM_SIZE, PF_SELF->OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), \
                                    HIWORD(static_cast<uintptr_t>(lParam)));                        \
           return 0;)
#define ON_WM_QUERYDRAGICON() \
  PF_ON_WM(WM_QUERYDRAGICON, return reinterpret_cast<LRESULT>(PF_SELF->OnQueryDragIcon());)
// The menu object comes from CMenu::FromHandle and belongs to the layer, so a handler must not
// delete it. CMenu must be declared where the macro is used.
#define ON_WM_INITMENUPOPUP()                                                                            \
  PF_ON_WM(WM_INITMENUPOPUP,                                                                             \
           PF_SELF->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),                  \
                                    LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); \
           return 0;)
// wParam is read as a CDC pointer, not as an HDC, so the sender must put the object's address
// there. The handler's result goes back as the LRESULT.
#define PF_ON_CTLCOLOR(msg, kind)                                                                           \
  PF_ON_WM(msg, return reinterpret_cast<LRESULT>(PF_SELF->OnCtlColor(                                        \
                    reinterpret_cast<CDC*>(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), kind));)
// Five messages share one OnCtlColor, and the kind argument tells it which sort of control is
// asking.
#define ON_WM_CTLCOLOR()                                 \
  PF_ON_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)     \
  PF_ON_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)         \
  PF_ON_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)           \
  PF_ON_CTLCOLOR(WM_CTLCOLORDLG, CTLCOLOR_DLG)           \
  PF_ON_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)
