// Dialog templates of the receiving-card page and its dialogs (built-in texts are Chinese; the language files
// translate them).
#include "devices/receivers/resource.h"

#include "mfc/Dialog.h"
#include "pages/PageTemplates.h"

namespace {

using pf::Ctl;

constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const pf::DialogTemplateRegistration kRcvTab{{
    IDD_RCV_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::PushButton, IDC_RCV_DETECT, L"检测接收卡", 4, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_UPGRADE, L"升级", 68, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_FONT_ALL, L"全部写字库", 132, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_CLEAR_COUNTERS, L"清除计数", 196, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_READ_BACK, L"回读", 260, 4, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_LOAD_PROGRAM, L"加载程序", 324, 4, 60, 14, WS_TABSTOP, true},
        {Ctl::GroupBox, IDC_RCV_LCD_GROUP, L"液晶屏", 390, 0, 152, 24},
        {Ctl::PushButton, IDC_RCV_LCD_PROGRAM, L"液晶程序", 394, 8, 46, 13, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_LCD_LOGO, L"写Logo", 443, 8, 46, 13, WS_TABSTOP},
        {Ctl::PushButton, IDC_RCV_LCD_FONT, L"写字库", 492, 8, 46, 13, WS_TABSTOP},
        {Ctl::GroupBox, IDC_RCV_ADDON_GROUP, L"", 546, 0, 115, 24},
        {Ctl::PushButton, IDC_RCV_ADDON, L"附加固件", 552, 8, 103, 13, WS_TABSTOP | WS_DISABLED},
        {Ctl::CheckBox, IDC_RCV_SELECT_ALL, L"全选", 4, 28, 60, 10, WS_TABSTOP},
        {Ctl::CheckBox, IDC_RCV_SELECT_TYPE, L"全选同类型", 68, 28, 80, 10, WS_TABSTOP, true},
        {Ctl::CheckBox, IDC_RCV_SLOW, L"慢速升级", 152, 28, 70, 10, WS_TABSTOP},
        {Ctl::CheckBox, IDC_RCV_NO_MODEL_CHECK, L"不限型号", 226, 28, 80, 10, WS_TABSTOP, true},
        {Ctl::CheckBox, IDC_RCV_BACKUP, L"备份程序", 310, 28, 80, 10, WS_TABSTOP, true},
        {Ctl::ListCtrl, IDC_RCV_LIST, L"", 4, 42, 657, 242, kPageListStyle},
        {Ctl::Static, IDC_RCV_TIP, L"", 4, 290, 400, 10},
        {Ctl::Static, IDC_RCV_COUNT, L"", 410, 290, 251, 10},
    },
}};

const pf::DialogTemplateRegistration kRcvChoice{{
    IDD_RCV_CHOICE, L"选择升级型号", 200, 74, L"MS Shell Dlg", 9, kModalStyle,
    {
        {Ctl::Static, IDC_CHOICE_LABEL, L"请选择接收卡型号：", 8, 8, 184, 10},
        {Ctl::RadioButton, IDC_CHOICE_FIRST, L"LamorZun", 16, 22, 170, 10, WS_TABSTOP | WS_GROUP},
        {Ctl::RadioButton, IDC_CHOICE_SECOND, L"GelvoRud/GelvoSev", 16, 36, 170, 10, WS_TABSTOP},
        {Ctl::DefPushButton, IDC_CHOICE_OK, L"确定", 84, 54, 50, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_CHOICE_CANCEL, L"取消", 142, 54, 50, 14, WS_TABSTOP},
    },
}};

const pf::DialogTemplateRegistration kRcvPack{{
    IDD_RCV_PACK, L"预置升级包", 360, 220, L"MS Shell Dlg", 9, kModalStyle,
    {
        {Ctl::Static, IDC_PACK_CAPTION, L"升级包", 8, 6, 140, 10},
        {Ctl::TreeCtrl, IDC_PACK_TREE, L"", 8, 18, 140, 176, WS_BORDER | WS_TABSTOP},
        {Ctl::Static, IDC_PACK_DESC_CAPTION, L"说明", 156, 6, 196, 10},
        {Ctl::Static, IDC_PACK_DESCRIPTION, L"", 156, 18, 196, 156, WS_BORDER},
        {Ctl::PushButton, IDC_PACK_VIEW, L"查看文档", 156, 178, 60, 14, WS_TABSTOP, true},
        {Ctl::DefPushButton, IDC_PACK_OK, L"确定", 244, 200, 50, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_PACK_CANCEL, L"取消", 302, 200, 50, 14, WS_TABSTOP},
    },
}};

}  // namespace
