// Dialog template of the function-card page (built-in text is Chinese; the language files translate it).
#include "devices/funcards/resource.h"

#include "mfc/Dialog.h"
#include "pages/PageTemplates.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kFunCardTab{{
    IDD_FUNCARD_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::GroupBox, IDC_FUNCARD_GROUP, L"多功能卡", 4, 0, 657, 26},
        {Ctl::PushButton, IDC_FUNCARD_DETECT, L"检测多功能卡", 10, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_FUNCARD_UPGRADE, L"升级", 74, 8, 60, 14, WS_TABSTOP},
        {Ctl::CheckBox, IDC_FUNCARD_SELECT_ALL, L"全选", 140, 10, 60, 10, WS_TABSTOP},
        {Ctl::ListCtrl, IDC_FUNCARD_LIST, L"", 4, 30, 657, 256, kPageListStyle},
        {Ctl::Static, IDC_FUNCARD_TIP, L"", 4, 290, 657, 10},
    },
}};

}  // namespace
