// Resource ids of the pack menu of the sending-device page.
#pragma once

#define IDR_MENU_UPGRADE_PACK 3100
#define ID_UPGRADE_PACK_BROWSE 3101
#define ID_UPGRADE_PACK_PRESET 3102
