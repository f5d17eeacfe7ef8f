// CPlayBoxManagement: the play box on the PC's USB network link: detection, the USB write (group A through the
// FPGA write, other models through the older play-box write), the receiver-path write of the card boxes, the
// network box's commands and progress, the UDP notice and the pack upload by the transfer tool.
#pragma once
#include "core/ErrorCodes.h"
#include "mfc/CString.h"
#include "vyxdevice/DeviceRecords.h"
#include "win32/WinTypes.h"

#include <cstdio>
#include <string>
#include <vector>

struct SProgressInfo;
struct STargetRecord;

// Where the notice goes, which tool uploads packs and how long waits may take.
struct SPlayBoxSettings {
  CString linkAddress = L"127.0.0.1";  // the play box's fixed link address (dotted IPv4)
  UINT noticePort = 9041;
  CString transferTool;                // empty: "curl" in the program folder, else /usr/bin/curl
  DWORD transferLimitMs = 600000;      // the tool is ended after this long
  DWORD monitorLimitMs = 3600000;      // a network upgrade is watched this long at most
};
SPlayBoxSettings& PlayBoxSettings();


class CPlayBoxManagement {
 public:
  HRESULT FindPlayBox();
  HRESULT ReadDeviceInfo();
  bool IsModelGroupA() const;
  bool IsModelGroupB() const;
  CString GetName() const { return m_strName; }
  CString GetVersionText() const { return m_strVersion; }
  CString GetModelText() const { return m_strModel; }
  HRESULT UpgradeUsbBox(SProgressInfo* progress, FILE* file, STargetRecord* record);

  int m_nCount = 0;           // network-device entries at the link address
  int m_nExpectedLength = 0;  // program-file length a USB box expects; 0 until read

 private:
  CString m_strName;
  CString m_strVersion;
  CString m_strModel;
};

// The model groups by model text (exact, case-sensitive).
bool IsPlayBoxGroupA(const CString& model);
bool IsPlayBoxGroupB(const CString& model);

HRESULT UpgradeCardBox(SProgressInfo* progress, FILE* file, STargetRecord* record);
HRESULT CommitCardBoxImage(const BYTE* data, uint32_t imageLength, BYTE cardCode, STargetRecord* record,
                           SProgressInfo* progress, int baseMs, int totalMs);
HRESULT VerifyCardBox(STargetRecord* record);
HRESULT ReadPlayBoxInfo();

// The notice's bytes: {"mType":75} as the compact writer gives it (a closing newline), `length` set.
void BuildPlayBoxCommandJson(char buffer[1024], int* length);
HRESULT SendPlayBoxCommand();
HRESULT SendNetworkUpgradeCommand(BYTE command, const std::vector<SUpgradeTargetInfo>& list);
// Follows a network upgrade to its end, pumping the window's messages on every round; a set `cancelled` ends it
// at the next round (the caller tells the cancel).
HRESULT MonitorNetworkUpgrade(SProgressInfo* progress, STargetRecord* record,
                              const std::vector<SUpgradeTargetInfo>& list, const bool* cancelled = nullptr);

// Why an upload address is refused, or null when it may be handed to the tool: it must be a network address
// (http, https, ftp, ftps, sftp, scp or tftp) with no blank, control character, quote or leading dash.
const wchar_t* CheckUploadAddress(const CString& address);
// Runs the transfer tool with [options, address, "-T", path]: globbing off, failing on a refusing answer, redirects
// followed, the upload schemes only (redirects included). Its exit code; -1 when refused, not started or killed at the time
// limit.
int RunCurlUpload(const CString& address, const CString& path);
