// Resource ids of the main window.
#pragma once

#define IDD_PANFLASH_MAIN 1000
#define IDC_MAIN_DETECT 1001
#define IDC_MAIN_SENDER 1002
#define IDC_MAIN_PORT 1005
#define IDC_MAIN_TAB 1006
#define IDC_MAIN_MD5 1007
#define IDC_MAIN_MD5_RESULT 1008
#define IDC_MAIN_IP 8420
#define IDC_MAIN_SINGLE_DEVICE 28052
