// Dialog template of the pack builder (built-in texts are Chinese; the language files translate them).
#include "packbuilder/resource.h"

#include "mfc/Dialog.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kPackFirmware{{
    IDD_PACK_FIRMWARE, L"固件打包", 420, 300, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::Static, IDC_STATIC, L"产品", 8, 10, 40, 10},
        {Ctl::Edit, IDC_PACK_PRODUCT, L"", 50, 8, 150, 12, ES_READONLY},
        {Ctl::Static, IDC_STATIC, L"型号", 212, 10, 40, 10},
        {Ctl::Edit, IDC_PACK_MODEL, L"", 254, 8, 158, 12, ES_READONLY},
        {Ctl::Static, IDC_STATIC, L"版本", 8, 26, 40, 10},
        {Ctl::Edit, IDC_PACK_VERSION_MAJOR, L"", 50, 24, 30, 12, WS_TABSTOP},
        {Ctl::Edit, IDC_PACK_VERSION_MINOR, L"", 84, 24, 30, 12, WS_TABSTOP},
        {Ctl::Static, IDC_STATIC, L"打包时间", 212, 26, 40, 10},
        {Ctl::Edit, IDC_PACK_TIME, L"", 254, 24, 158, 12, ES_READONLY},
        {Ctl::Static, IDC_STATIC, L"打包人", 8, 42, 40, 10},
        {Ctl::Edit, IDC_PACK_PACKER, L"", 50, 40, 150, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Ctl::Static, IDC_STATIC, L"附件", 8, 58, 40, 10},
        {Ctl::Edit, IDC_PACK_ATTACHMENT, L"", 50, 56, 250, 12, ES_READONLY | ES_AUTOHSCROLL},
        {Ctl::PushButton, IDC_PACK_LOAD_ATTACHMENT, L"加载附件", 304, 55, 52, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_PACK_VIEW_ATTACHMENT, L"查看附件", 360, 55, 52, 14, WS_TABSTOP},
        {Ctl::TabCtrl, IDC_PACK_TAB, L"", 8, 74, 404, 196, WS_TABSTOP},
        {Ctl::Static, IDC_PACK_FRAME, L"", 12, 94, 396, 172, 0, true},
        {Ctl::PushButton, IDC_PACK_LOAD_TEMPLATE, L"加载模板", 8, 278, 60, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_PACK_PACK, L"打包", 352, 278, 60, 14, WS_TABSTOP},
    },
}};

}  // namespace
