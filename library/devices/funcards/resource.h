// Resource ids of the function-card page (1600).
#pragma once

#define IDD_FUNCARD_TAB 1600
#define IDC_FUNCARD_DETECT 1601
#define IDC_FUNCARD_GROUP 1602
#define IDC_FUNCARD_UPGRADE 1603
#define IDC_FUNCARD_LIST 1604
#define IDC_FUNCARD_SELECT_ALL 1605
#define IDC_FUNCARD_TIP 1105
