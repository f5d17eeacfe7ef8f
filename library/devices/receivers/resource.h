// Resource ids of the receiving-card page (1100) and its dialogs. Control ids are per dialog; several are
// reused between dialogs.
#pragma once

#define IDD_RCV_TAB 1100
#define IDC_RCV_DETECT 1101
#define IDC_RCV_UPGRADE 1103
#define IDC_RCV_TIP 1105
#define IDC_RCV_SLOW 1106
#define IDC_RCV_FONT_ALL 1107
#define IDC_RCV_SELECT_ALL 1108
#define IDC_RCV_CLEAR_COUNTERS 1109
#define IDC_RCV_READ_BACK 1111
#define IDC_RCV_LIST 1112
#define IDC_RCV_LOAD_PROGRAM 1113
#define IDC_RCV_LCD_GROUP 1116
#define IDC_RCV_LCD_PROGRAM 1117
#define IDC_RCV_LCD_LOGO 1119
#define IDC_RCV_LCD_FONT 1120
#define IDC_RCV_SELECT_TYPE 28046
#define IDC_RCV_COUNT 28050
#define IDC_RCV_NO_MODEL_CHECK 28053
#define IDC_RCV_ADDON_GROUP 28056
#define IDC_RCV_ADDON 28057
#define IDC_RCV_BACKUP 28079

// The receiving-card page's dialogs: the two-model choice and the preset pack dialog; its program-file menu is
// the shared pack menu (browse, preset pack).
#define IDD_RCV_CHOICE 28011
#define IDC_CHOICE_FIRST 28080
#define IDC_CHOICE_SECOND 28081
#define IDC_CHOICE_OK 28082
#define IDC_CHOICE_CANCEL 28083
#define IDC_CHOICE_LABEL 28084
#define IDD_RCV_PACK 28052
#define IDC_PACK_TREE 28051
#define IDC_PACK_CAPTION 28053
#define IDC_PACK_DESC_CAPTION 28054
#define IDC_PACK_DESCRIPTION 28055
#define IDC_PACK_VIEW 28063
#define IDC_PACK_OK 2005
#define IDC_PACK_CANCEL 2006
#define IDR_RCV_FILE_MENU 3100
#define ID_RCV_FILE_BROWSE 3101
#define ID_RCV_FILE_PRESET 3102
