// The upgrade log: one block per upgrade run appended to the day's file under the program folder.
#pragma once
#include "core/TargetRecord.h"
#include "mfc/CString.h"

enum EUpgradeLogKind : BYTE {
  ULK_RECEIVERS = 0,
  ULK_SENDERS = 1,
  ULK_PLAYBOX = 2,
  ULK_FUNCARDS = 4,
};

struct SUpgradeLogInfo {
  BYTE deviceIndex = 0;  // the sending device of the run
  CString portText;
  STargetRecord* records = nullptr;
  int count = 0;
};

// mode: the connection mode (0 sender card, 1 network card, 2 play box); kind: an EUpgradeLogKind.
// A file that cannot be written is told to the user once (a message naming it).
void WriteUpgradeLog(SUpgradeLogInfo info, BYTE mode, BYTE kind);
