// Dialog templates of the pack builder (built-in texts are Chinese; the language files translate them).
#include "packbuilder/resource.h"

#include "mfc/Dialog.h"

namespace {

using pf::Ctl;

const pf::DialogTemplateRegistration kPackFirmware{{
    IDD_PACK_FIRMWARE, L"固件打包", 420, 300, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::Static, IDC_PACK_PRODUCT_LABEL, L"产品", 8, 10, 46, 10},
        {Ctl::Edit, IDC_PACK_PRODUCT, L"", 56, 8, 150, 12, ES_READONLY},
        {Ctl::Static, IDC_PACK_MODEL_LABEL, L"型号", 214, 10, 46, 10},
        {Ctl::Edit, IDC_PACK_MODEL, L"", 262, 8, 150, 12, ES_READONLY},
        {Ctl::Static, IDC_PACK_VERSION_LABEL, L"版本", 8, 26, 46, 10},
        {Ctl::Edit, IDC_PACK_VERSION_MAJOR, L"", 56, 24, 30, 12, WS_TABSTOP},
        {Ctl::Static, IDC_PACK_VERSION_DOT, L".", 88, 26, 4, 10},
        {Ctl::Edit, IDC_PACK_VERSION_MINOR, L"", 94, 24, 30, 12, WS_TABSTOP},
        {Ctl::Static, IDC_PACK_TIME_LABEL, L"打包时间", 214, 26, 46, 10},
        {Ctl::Edit, IDC_PACK_TIME, L"", 262, 24, 150, 12, ES_READONLY},
        {Ctl::Static, IDC_PACK_PACKER_LABEL, L"打包人", 8, 42, 46, 10},
        {Ctl::Edit, IDC_PACK_PACKER, L"", 56, 40, 150, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Ctl::Static, IDC_PACK_ATTACHMENT_LABEL, L"附件", 8, 58, 46, 10},
        {Ctl::Edit, IDC_PACK_ATTACHMENT, L"", 56, 56, 200, 12, ES_READONLY | ES_AUTOHSCROLL},
        {Ctl::PushButton, IDC_PACK_LOAD_ATTACHMENT, L"加载附件", 262, 55, 72, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_PACK_VIEW_ATTACHMENT, L"查看附件", 340, 55, 72, 14, WS_TABSTOP},
        {Ctl::TabCtrl, IDC_PACK_TAB, L"", 8, 74, 404, 196, WS_TABSTOP},
        {Ctl::Static, IDC_PACK_FRAME, L"", 12, 92, 396, 174, 0, true},
        {Ctl::PushButton, IDC_PACK_LOAD_TEMPLATE, L"加载模板", 8, 278, 72, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_PACK_PACK, L"打包", 340, 278, 72, 14, WS_TABSTOP},
    },
}};

const pf::DialogTemplateRegistration kPackGeneral{{
    IDD_PACK_GENERAL, L"", 396, 174, L"MS Shell Dlg", 9, WS_CHILD | DS_CONTROL,
    {
        {Ctl::Static, IDC_GENERAL_STATUS_LABEL, L"程序文件", 4, 8, 62, 10},
        {Ctl::Edit, IDC_GENERAL_STATUS, L"", 68, 6, 246, 12, ES_READONLY | ES_AUTOHSCROLL},
        {Ctl::PushButton, IDC_GENERAL_LOAD, L"加载", 320, 5, 70, 14, WS_TABSTOP},
        {Ctl::Static, IDC_GENERAL_COMPILER_LABEL, L"编译人", 4, 28, 62, 10},
        {Ctl::Edit, IDC_GENERAL_COMPILER, L"", 68, 26, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Ctl::Static, IDC_GENERAL_COMPILE_DATE_LABEL, L"编译日期", 200, 28, 62, 10},
        {Ctl::DateTime, IDC_GENERAL_COMPILE_DATE, L"", 264, 26, 126, 12, WS_TABSTOP},
        {Ctl::Static, IDC_GENERAL_TESTER_LABEL, L"测试人", 4, 46, 62, 10},
        {Ctl::Edit, IDC_GENERAL_TESTER, L"", 68, 44, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Ctl::Static, IDC_GENERAL_TEST_DATE_LABEL, L"测试日期", 200, 46, 62, 10},
        {Ctl::DateTime, IDC_GENERAL_TEST_DATE, L"", 264, 44, 126, 12, WS_TABSTOP},
        {Ctl::Static, IDC_GENERAL_VERSION_LABEL, L"版本", 4, 64, 62, 10},
        {Ctl::Edit, IDC_GENERAL_VERSION_MAJOR, L"", 68, 62, 30, 12, WS_TABSTOP},
        {Ctl::Static, IDC_GENERAL_VERSION_DOT, L".", 100, 64, 4, 10},
        {Ctl::Edit, IDC_GENERAL_VERSION_MINOR, L"", 106, 62, 30, 12, WS_TABSTOP},
        {Ctl::Static, IDC_GENERAL_HARDWARE_LABEL, L"硬件集", 200, 64, 62, 10},
        {Ctl::Edit, IDC_GENERAL_HARDWARE, L"", 264, 62, 40, 12, WS_TABSTOP},
        {Ctl::Static, IDC_GENERAL_DESCRIPTION_LABEL, L"描述", 4, 82, 62, 10},
        {Ctl::Edit, IDC_GENERAL_DESCRIPTION, L"", 68, 80, 322, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    },
}};

// The size row sits under the model row; it is hidden at start and the dialog grows by its height when shown.
const pf::DialogTemplateRegistration kPackTypeSel{{
    IDD_PACK_TYPE_SEL, L"选择固件包类型", 230, 70, L"MS Shell Dlg", 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {Ctl::Static, IDC_TYPE_PRODUCT_LABEL, L"产品类型", 8, 10, 56, 10},
        {Ctl::ComboBox, IDC_TYPE_PRODUCT, L"", 68, 8, 154, 120, WS_TABSTOP | WS_VSCROLL},
        {Ctl::Static, IDC_TYPE_MODEL_LABEL, L"型号", 8, 28, 56, 10},
        {Ctl::ComboBox, IDC_TYPE_MODEL, L"", 68, 26, 154, 120, WS_TABSTOP | WS_VSCROLL},
        {Ctl::Static, IDC_TYPE_SIZE_LABEL, L"程序大小", 8, 46, 56, 10, 0, true},
        {Ctl::ComboBox, IDC_TYPE_SIZE, L"", 68, 44, 154, 120, WS_TABSTOP | WS_VSCROLL, true},
        {Ctl::DefPushButton, IDC_TYPE_OK, L"确定", 112, 48, 52, 14, WS_TABSTOP},
        {Ctl::PushButton, IDC_TYPE_CANCEL, L"取消", 170, 48, 52, 14, WS_TABSTOP},
    },
}};

}  // namespace
