// The main window's resources: dialog 1000 (built-in texts are Chinese).
#include "resource.h"

#include "mfc/Dialog.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kMainWindow{{
    IDD_PANFLASH_MAIN, L"", 681, 354, L"MS Shell Dlg", 9,
    WS_CHILD | DS_CONTROL,
    {
        {Ctl::PushButton, IDC_MAIN_DETECT, L"检测发送卡", 4, 3, 60, 14, WS_TABSTOP},
        {Ctl::ComboBox, IDC_MAIN_SENDER, L"", 70, 4, 160, 100, WS_TABSTOP | WS_VSCROLL},
        {Ctl::Edit, IDC_MAIN_SINGLE_DEVICE, L"", 70, 4, 160, 12, ES_READONLY | ES_AUTOHSCROLL},
        {Ctl::ComboBox, IDC_MAIN_IP, L"", 236, 4, 90, 100, WS_TABSTOP | WS_VSCROLL},
        {Ctl::ComboBox, IDC_MAIN_PORT, L"", 332, 4, 80, 100, WS_TABSTOP | WS_VSCROLL},
        {Ctl::PushButton, IDC_MAIN_MD5, L"MD5", 418, 3, 30, 14, 0, true},
        {Ctl::Edit, IDC_MAIN_MD5_RESULT, L"", 452, 4, 150, 12, ES_READONLY | ES_AUTOHSCROLL, true},
        {Ctl::TabCtrl, IDC_MAIN_TAB, L"", 4, 21, 673, 330, WS_TABSTOP},
    },
}};

}  // namespace
