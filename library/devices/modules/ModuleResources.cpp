// Dialog templates of the LED-module page and its card-number input (built-in texts are Chinese; the language
// files translate them).
#include "devices/modules/resource.h"

#include "mfc/Dialog.h"
#include "pages/PageTemplates.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kModuleTab{{
    IDD_MODULE_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::GroupBox, IDC_MODULE_GROUP1, L"模组", 4, 0, 657, 26},
        {Ctl::PushButton, IDC_MODULE_DETECT, L"检测模组", 10, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_MODULE_UPGRADE_ONE, L"升级单卡", 74, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_MODULE_UPGRADE_ALL, L"升级全部", 138, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_MODULE_READ_BACK, L"回读", 202, 8, 60, 14, WS_TABSTOP, true},
        {Ctl::GroupBox, IDC_MODULE_GROUP2, L"版本", 4, 30, 657, 270},
        {Ctl::ListCtrl, IDC_MODULE_LIST, L"", 10, 42, 645, 252, kPageListStyle},
    },
}};

const pf::DialogTemplateRegistration kCardNumber{{
    IDD_CARD_NUMBER, L"输入接收卡序号", 160, 60, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::Edit, IDC_CARD_NUMBER_EDIT, L"", 10, 10, 140, 14, WS_TABSTOP | WS_BORDER},
        {Ctl::DefPushButton, IDOK, L"确定", 40, 36, 50, 14, WS_TABSTOP},
        {Ctl::PushButton, IDCANCEL, L"取消", 100, 36, 50, 14, WS_TABSTOP},
    },
}};

}  // namespace
