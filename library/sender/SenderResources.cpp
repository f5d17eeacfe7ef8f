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

const pf::DialogTemplateRegistration kCustomType{{
    IDD_SENDER_CUSTOM_TYPE, L"自定义名称", 220, 92, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::CheckBox, IDC_CUSTOM_SHOW, L"显示名称", 8, 8, 100, 10, WS_TABSTOP},
        {Ctl::Edit, IDC_CUSTOM_NAME, L"", 8, 22, 148, 14, ES_AUTOHSCROLL | WS_TABSTOP},
        {Ctl::PushButton, IDC_CUSTOM_MODIFY, L"修改", 162, 22, 50, 14, WS_TABSTOP},
        {Ctl::Static, IDC_CUSTOM_TIP, L"", 8, 42, 204, 20, 0, true},
        {Ctl::DefPushButton, IDC_CUSTOM_OK, L"确定", 162, 70, 50, 14, WS_TABSTOP},
    },
}};

constexpr DWORD kProgramListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

// The program lists of one id: four choice buttons, the list, the tip and the two buttons below, by size.
pf::DialogTemplate ProgramListTemplate(const wchar_t* caption, int cx, int cy, const wchar_t* newer,
                                       const wchar_t* different, const wchar_t* ok) {
  const int listCy = cy - 64, bottom = cy - 22;
  return {IDD_UPGRADE_PROGRAM_LIST, caption, cx, cy, L"MS Shell Dlg", 9,
          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
          {
              {Ctl::PushButton, IDC_PROGRAMS_SELECT_ALL, L"全选", 8, 6, 60, 14, WS_TABSTOP},
              {Ctl::PushButton, IDC_PROGRAMS_SELECT_NONE, L"全不选", 72, 6, 60, 14, WS_TABSTOP},
              {Ctl::PushButton, IDC_PROGRAMS_SELECT_NEWER, newer, 136, 6, 70, 14, WS_TABSTOP},
              {Ctl::PushButton, IDC_PROGRAMS_SELECT_DIFFERENT, different, 210, 6, 70, 14, WS_TABSTOP},
              {Ctl::ListCtrl, IDC_PROGRAMS_LIST, L"", 8, 26, cx - 16, listCy, kProgramListStyle},
              {Ctl::Static, IDC_PROGRAMS_TIP, L"", 8, 32 + listCy, cx - 130, 20},
              {Ctl::DefPushButton, IDOK, ok, cx - 114, bottom, 50, 14, WS_TABSTOP},
              {Ctl::PushButton, IDCANCEL, L"取消", cx - 58, bottom, 50, 14, WS_TABSTOP},
          }};
}

const pf::DialogTemplateRegistration kProcessorUpgradeList{
    ProgramListTemplate(L"升级程序", 520, 300, L"选择新版本", L"选择不同版本", L"升级"), "CDlgProcessorUpgradeList"};
const pf::DialogTemplateRegistration kUpgradeVersionInfo{
    ProgramListTemplate(L"选择升级程序", 420, 260, L"只选新版本", L"只选不同版本", L"开始升级"), "CDlgUpgradeVersionInfo"};

}  // namespace
