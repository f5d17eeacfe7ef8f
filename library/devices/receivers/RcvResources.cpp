// Dialog templates of the device pages (built-in texts are Chinese; the language files translate them).
#include "devices/receivers/resource.h"

#include "mfc/Dialog.h"

namespace {

using pf::Ctl;

constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;
constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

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
        {Ctl::ListCtrl, IDC_RCV_LIST, L"", 4, 42, 657, 242, kListStyle},
        {Ctl::Static, IDC_RCV_TIP, L"", 4, 290, 400, 10},
        {Ctl::Static, IDC_RCV_COUNT, L"", 410, 290, 251, 10},
    },
}};

const pf::DialogTemplateRegistration kPlayBoxTab{{
    IDD_PLAYBOX_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::GroupBox, IDC_BOX_GROUP1, L"播放盒", 4, 0, 657, 26},
        {Ctl::PushButton, IDC_BOX_DETECT, L"检测播放盒", 10, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_BOX_UPGRADE, L"升级", 74, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_BOX_READ_BACK, L"回读", 138, 8, 60, 14, WS_TABSTOP, true},
        {Ctl::PushButton, IDC_BOX_SEND_FILE, L"发送升级文件", 202, 8, 70, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_BOX_CANCEL, L"取消", 276, 8, 60, 14, WS_TABSTOP},
        {Ctl::GroupBox, IDC_BOX_GROUP2, L"版本", 4, 30, 657, 256},
        {Ctl::ListCtrl, IDC_BOX_LIST, L"", 10, 42, 645, 238, kListStyle},
        {Ctl::Static, IDC_BOX_STATUS, L"", 4, 290, 657, 10},
    },
}};

const pf::DialogTemplateRegistration kRendoWubPrograms{{
    IDD_RENDOWUB_PROGRAMS, L"选择升级程序", 420, 200, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::PushButton, IDC_RWB_SELECT_ALL, L"全选", 8, 6, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RWB_SELECT_NONE, L"全不选", 72, 6, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RWB_SELECT_NEWEST, L"升级到最新", 136, 6, 70, 14, WS_TABSTOP},
        {Ctl::ListCtrl, IDC_RWB_LIST, L"", 8, 26, 404, 144, kListStyle},
        {Ctl::DefPushButton, IDOK, L"开始升级", 306, 178, 50, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RWB_CANCEL, L"取消", 362, 178, 50, 14, WS_TABSTOP},
    },
}};

const pf::DialogTemplateRegistration kModuleTab{{
    IDD_MODULE_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::GroupBox, IDC_MODULE_GROUP1, L"模组", 4, 0, 657, 26},
        {Ctl::PushButton, IDC_MODULE_DETECT, L"检测模组", 10, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_MODULE_UPGRADE_ONE, L"升级单卡", 74, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_MODULE_UPGRADE_ALL, L"升级全部", 138, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_MODULE_READ_BACK, L"回读", 202, 8, 60, 14, WS_TABSTOP, true},
        {Ctl::GroupBox, IDC_MODULE_GROUP2, L"版本", 4, 30, 657, 270},
        {Ctl::ListCtrl, IDC_MODULE_LIST, L"", 10, 42, 645, 252, kListStyle},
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

const pf::DialogTemplateRegistration kFunCardTab{{
    IDD_FUNCARD_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::GroupBox, IDC_FUNCARD_GROUP, L"多功能卡", 4, 0, 657, 26},
        {Ctl::PushButton, IDC_FUNCARD_DETECT, L"检测多功能卡", 10, 8, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_FUNCARD_UPGRADE, L"升级", 74, 8, 60, 14, WS_TABSTOP},
        {Ctl::CheckBox, IDC_FUNCARD_SELECT_ALL, L"全选", 140, 10, 60, 10, WS_TABSTOP},
        {Ctl::ListCtrl, IDC_FUNCARD_LIST, L"", 4, 30, 657, 256, kListStyle},
        {Ctl::Static, IDC_FUNCARD_TIP, L"", 4, 290, 657, 10},
    },
}};

const pf::DialogTemplateRegistration kFiberTab{{
    IDD_FIBER_TAB, L"", 665, 305, L"MS Shell Dlg", 9, kPageStyle,
    {
        {Ctl::PushButton, IDC_FIBER_DETECT, L"检测光纤收发器", 4, 4, 70, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_FIBER_UPGRADE, L"升级", 78, 4, 60, 14, WS_TABSTOP | WS_DISABLED},
        {Ctl::PushButton, IDC_FIBER_CLEAR_COUNTERS, L"清除误码计数", 142, 4, 70, 14, WS_TABSTOP | WS_DISABLED},
        {Ctl::CheckBox, IDC_FIBER_SELECT_ALL, L"全选", 218, 6, 60, 10, WS_TABSTOP},
        {Ctl::ListCtrl, IDC_FIBER_LIST, L"", 4, 22, 657, 250, kListStyle},
        {Ctl::Static, IDC_FIBER_VERSIONS, L"", 4, 276, 657, 10},
        {Ctl::Static, IDC_FIBER_STATUS, L"", 4, 290, 657, 10},
    },
}};

constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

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
