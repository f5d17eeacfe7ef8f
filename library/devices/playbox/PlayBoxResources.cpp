// Dialog templates of the play-box page and its network program choice (built-in texts are Chinese; the
// language files translate them).
#include "devices/playbox/resource.h"

#include "mfc/Dialog.h"
#include "pages/PageTemplates.h"

namespace {

using pf::Ctl;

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
        {Ctl::ListCtrl, IDC_BOX_LIST, L"", 10, 42, 645, 238, kPageListStyle},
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
        {Ctl::ListCtrl, IDC_RWB_LIST, L"", 8, 26, 404, 144, kPageListStyle},
        {Ctl::DefPushButton, IDOK, L"开始升级", 306, 178, 50, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_RWB_CANCEL, L"取消", 362, 178, 50, 14, WS_TABSTOP},
    },
}};

}  // namespace
