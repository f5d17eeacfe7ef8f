// Services of the sending-device page and the procedures: version texts, re-reading devices, follow-up
// commands, the device password and the board list of modular processors. Each takes the device lock itself.
#pragma once
#include "core/TargetRecord.h"
#include "core/VersionList.h"
#include "mfc/CString.h"
#include "win32/WinTypes.h"

struct SProgressInfo;

// By the current sender's model id; 0 (table untouched) for a model without formatter or without a sender.
int FormatSenderVersions(BYTE index, SVersionTable* versions, CString* hardware);

// Rescans, then re-reads the sender's device information through the first protocol it offers.
HRESULT RefreshSenderDeviceInfo();

// For kinds 2 (ARM) and 3 (front ARM): one follow-up command to every record with status 1, 1500 ms apart.
HRESULT SendPostUpgradeCommands(int kind, BYTE index, int programKind, STargetRecord* records, int count,
                                SProgressInfo* progress, int startMs, int totalMs);
// The follow-up sub-code of a finish kind and program kind.
BYTE FollowUpSubCode(int kind, int programKind);

enum EPasswordFlags : int {
  PWF_ON = 1,         // a device has its password switched on
  PWF_OFF = 2,        // a device has it off
  PWF_SECOND = 4,     // a device with its password on has the second protection flag too
  PWF_DIFFERENT = 8,  // the devices' passwords differ
};
// The device login: with count 1 only device `index`, else every device in order; `password` gets the first
// device's text. Nothing changes without a sender.
void ReadSenderPassword(int count, CString* password, int* flags, int index);

// The board list of a modular processor (categories 1..6); `value` non-zero adds "[HW:%d]" to FPGA versions.
bool CollectBoardVersions(BYTE index, CArray<SVersionInfoList>* boards, int value);
CString FormatCardSlotName(int code, int slot);

// The one-line version text of a device: the model's reader where it has one, else the device's own text.
void GetSenderProgramVersion(CString* out, int index);
