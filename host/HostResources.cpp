// The host's resources: dialogs 100, 120 and 130, menu 32768 and string 101 (built-in texts are Chinese).
#include "resource.h"

#include "mfc/Dialog.h"
#include "mfc/Menu.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kAboutBox{{
    IDD_ABOUTBOX, L"关于 Panflash", 272, 71, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::Static, IDC_STATIC, L"", 14, 14, 21, 20, SS_ICON},  // the program's icon, IDR_MAINFRAME
        {Ctl::Static, IDC_ABOUT_VERSION, L"Upvanta, Version 1.0", 42, 14, 160, 8},
        {Ctl::Static, IDC_ABOUT_COPYRIGHT, L"", 42, 26, 160, 8},
        {Ctl::Static, IDC_ABOUT_EXTRA, L"", 42, 38, 160, 8},
        {Ctl::DefPushButton, IDOK, L"确定", 215, 50, 50, 14, WS_GROUP},
    },
}};

const pf::DialogTemplateRegistration kMainDialog{{
    IDD_PANFLASH_DIALOG, L"固件升级", 688, 361, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
    {
        {Ctl::Static, IDC_LIBRARY_PLACEHOLDER, L"", 4, 3, 681, 354, 0, true},
    },
}};

const pf::DialogTemplateRegistration kNetModeDialog{{
    IDD_NETMODE, L"网卡设置", 395, 152, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::ComboBox, IDC_NIC_COMBO, L"", 7, 10, 310, 120, WS_TABSTOP | WS_VSCROLL},
        {Ctl::PushButton, IDC_NIC_AUTOSELECT, L"自动选择", 324, 9, 64, 14, WS_TABSTOP},
        {Ctl::ListBox, IDC_NIC_MESSAGES, L"", 7, 30, 381, 115, WS_VSCROLL},
    },
}};

const pf::MenuTemplateRegistration kMainMenu{
    IDR_MENU_MAIN,
    {
        {L"发送模式", 0, MF_STRING,
         {{L"网卡模式", ID_MODE_NET}, {L"发送卡模式", ID_MODE_SENDER}, {L"播放盒模式", ID_MODE_PLAYBOX}}},
        {L"设置", 0, MF_STRING, {{L"网卡设置", ID_SETTING_NET}}},
        {L"语言", 0, MF_STRING, {{L"中文", ID_LANGUAGE_CHINESE}, {L"English", ID_LANGUAGE_ENGLISH}}},
        {L"固件包", 0, MF_STRING, {{L"查看固件包信息", ID_PACK_INFO}, {L"制作固件包", ID_PACK_NEW}}},
        {L"帮助", 0, MF_STRING,
         {{L"帮助", ID_HELP_CONTENTS},
          {L"更新说明", ID_HELP_RELEASE_NOTE},
          {L"查看日志", ID_HELP_VIEW_LOG},
          {L"关于", ID_HELP_ABOUT}}},
    },
};

const pf::StringResourceRegistration kAboutString{IDS_ABOUTBOX, L"&About Panflash..."};

}  // namespace
