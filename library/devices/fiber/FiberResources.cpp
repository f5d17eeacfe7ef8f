// Dialog template of the fiber transceiver page (built-in texts are Chinese; the language files translate them).
#include "devices/fiber/resource.h"

#include "mfc/Dialog.h"
#include "pages/PageTemplates.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kFiberTab{{
    IDD_FIBER_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::PushButton, IDC_FIBER_DETECT, L"检测光纤收发器", 4, 4, 70, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_FIBER_UPGRADE, L"升级", 78, 4, 60, 14, WS_TABSTOP | WS_DISABLED},
        {Ctl::PushButton, IDC_FIBER_CLEAR_COUNTERS, L"清除误码计数", 142, 4, 70, 14, WS_TABSTOP | WS_DISABLED},
        {Ctl::CheckBox, IDC_FIBER_SELECT_ALL, L"全选", 218, 6, 60, 10, WS_TABSTOP},
        {Ctl::ListCtrl, IDC_FIBER_LIST, L"", 4, 22, 657, 250, kPageListStyle},
        {Ctl::Static, IDC_FIBER_VERSIONS, L"", 4, 276, 657, 10},
        {Ctl::Static, IDC_FIBER_STATUS, L"", 4, 290, 657, 10},
    },
}};

}  // namespace
