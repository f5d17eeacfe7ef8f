// Dialog template of the sending-device page (built-in texts are Chinese; the language files translate them).
#include "sender/resource.h"

#include "mfc/Dialog.h"

namespace {

using pf::Ctl;

constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

const pf::DialogTemplateRegistration kSenderTab{{
    IDD_SENDER_TAB, L"", 665, 305, L"MS Shell Dlg", 9, WS_CHILD | DS_CONTROL,
    {
        {Ctl::PushButton, IDC_SENDER_DETECT, L"检测发送卡", 4, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_SENDER_UPGRADE, L"升级", 68, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_SENDER_READ_BACK, L"回读", 132, 4, 60, 14, WS_TABSTOP},
        {Ctl::GroupBox, IDC_SENDER_LCD_GROUP, L"液晶屏", 200, 0, 110, 24},
        {Ctl::PushButton, IDC_SENDER_LOGO, L"写Logo", 204, 8, 50, 13, WS_TABSTOP},
        {Ctl::PushButton, IDC_SENDER_FONT, L"写字库", 256, 8, 50, 13, WS_TABSTOP},
        {Ctl::CheckBox, IDC_SENDER_SELECT_ALL, L"全选", 318, 6, 60, 10, WS_TABSTOP, true},
        {Ctl::ListCtrl, IDC_SENDER_LIST, L"", 4, 28, 657, 130, kListStyle},
        {Ctl::ListCtrl, IDC_SENDER_BOARDS, L"", 4, 162, 657, 124, kListStyle},
        {Ctl::Static, IDC_SENDER_TIP, L"", 4, 290, 560, 10},
        {Ctl::Static, IDC_SENDER_DETAIL, L"Tavrek_IDD1200_1220", 568, 290, 93, 10, 0, true},
    },
}};

const pf::DialogTemplateRegistration kPasswordEnter{{
    IDD_PASSWORD_ENTER, L"输入密码", 186, 62, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::Static, IDC_PASSWORD_LABEL, L"请输入设备密码：", 8, 10, 170, 8},
        {Ctl::Edit, IDC_PASSWORD_EDIT, L"", 8, 22, 170, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP},
        {Ctl::DefPushButton, IDC_PASSWORD_OK, L"确定", 128, 42, 50, 14, WS_TABSTOP},
    },
}};

}  // namespace
