// The pack menu of the sending-device page: "browse" and, at position 1, the place of the ready-pack popup.
#include "PackMenuResource.h"

#include "mfc/Menu.h"

namespace {

const pf::MenuTemplateRegistration kPackMenu{
    IDR_MENU_UPGRADE_PACK,
    {
        {L"固件包", 0, MF_STRING,
         {{L"浏览...", ID_UPGRADE_PACK_BROWSE}, {L"预置固件包", ID_UPGRADE_PACK_PRESET}}},
    },
};

}  // namespace
