// Internal: the LED modules behind the receiving cards: their tables, results, write job and commands.
#pragma once
#include "vyxdevice/DeviceLibrary.h"

namespace vyx::detail {

int SimModuleCardCount(int sender, int port);
SModuleCardTable* SimModuleTable(int sender, int port, int card);
SModuleResultTable* SimModuleResults(int sender, int port, int card);
HRESULT SimReadModuleInfo(int sender, int port, int card, BYTE* buffer);
HRESULT SimCommitModuleWrite(int sender, int port, SModuleInfoRequest* request);
HRESULT SimPrepareModuleWrite(int sender, int port, int card, SModuleCommand* command);
HRESULT SimSendModuleData(int sender, int port, int card, SModuleCommand* command);
HRESULT SimStartModuleWrite(int sender, int port, uint16_t card, SModuleWriteRequest* request);
// The module page's port-card list (request kind 3): one entry per card, describing its module program.
HRESULT SimModulePortCards(int sender, int port, SPortCardListRequest* request);

}  // namespace vyx::detail
