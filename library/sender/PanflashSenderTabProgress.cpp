// The sending-device page's progress watchers, step texts, per-device results and failed-program summary.
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/SenderServices.h"
#include "core/StepCode.h"
#include "pages/FailureTips.h"
#include "sender/PanflashSenderTab.h"
#include "sender/SenderPageTables.h"
#include "sender/resource.h"
#include "vyxdevice/WriteRequests.h"

#include <cmath>
#include <iterator>

namespace {

constexpr int kLanguageChinese = 1;

constexpr HRESULT kVsFailure[] = {ERR_SOLIDIFY, ERR_ERASE, ERR_WRITE, ERR_CRCVERIFY, ERR_WRITEDDR};
const wchar_t* const kVsFailureKeys[] = {L"IDS_Progress_solidify_failed", L"IDS_Progress_ereas_failed",
                                         L"IDS_Progress_write_failed", L"IDS_Progress_crc_verify_failed",
                                         L"IDS_Progress_write_ddr_failed"};

bool IsPictureOrData(int kind) { return kind == MWK_DATA || kind == MWK_PICTURE; }

CString Percent(int percent) {
  CString text;
  text.Format(L"%d%%", percent);
  return text;
}

// A step's text before its first percentage: without the colon that leads to the percentage, so a step that
// reports none reads as running.
CString RunningStepText(CString text) {
  text.TrimRight();
  while (!text.IsEmpty() && (text.Right(1) == L":" || text.Right(1) == L"\uFF1A")) {
    text = text.Left(text.GetLength() - 1);
    text.TrimRight();
  }
  return text;
}

}  // namespace

int CPanflashSenderTab::OnStepStart(int step, int) {
  m_nLastPercent = 0;
  m_strStepText = GetSenderStepText(step);
  SetStateText(RunningStepText(m_strStepText));
  PumpMessages();
  return 0;
}

int CPanflashSenderTab::OnStepProgress(int step, int, float fraction, int) {
  const int percent = static_cast<int>(std::lround(fraction * 100.0f));
  if (percent > m_nLastPercent) {
    m_nLastPercent = percent;
    SendMessage(WM_SENDER_PROGRESS, static_cast<WPARAM>(step), static_cast<LPARAM>(percent));
  }
  return 0;
}

CString CPanflashSenderTab::StepProgressText(int step, int percent) const {
  const CString text = Percent(percent);
  return step == STEP_LOGO ? GetSenderStepText(step) + L" " + text : GetSenderStepText(step) + text;
}

LRESULT CPanflashSenderTab::OnProgressMessage(WPARAM step, LPARAM percent) {
  PumpMessages();
  SetStateText(StepProgressText(static_cast<int>(step), static_cast<int>(percent)));
  return 0;
}

int CPanflashSenderTab::OnStepEnd(int step, int, HRESULT result, int, int) {
  const wchar_t* key = SenderStepEndKey(step, result >= 0);
  AddUpgradeResult(result >= 0);
  if (key)
    SetStateText(g_LibTranslate.TranslateString(key));
  else
    SetStateText(result >= 0 && SenderStepKey(step) ? StepProgressText(step, 100) : CString());
  PumpMessages();
  m_nLastPercent = 0;
  return 0;
}

int CPanflashSenderTab::OnItemStart(int, int, int, int) {
  m_nLastPercent = 0;
  return 0;
}

int CPanflashSenderTab::OnItemProgress(int key0, int key1, int key2, float fraction, int kind) {
  PumpMessages();
  const int percent = static_cast<int>(std::round(static_cast<double>(fraction) * 100.0));
  if (percent > m_nLastPercent) {
    m_nLastPercent = percent;
    const CString step = GetSenderVsStepText(key0, key1, key2, kind);
    SetStateText(IsPictureOrData(kind) ? step + L" " + Percent(percent) : step + Percent(percent));
  }
  return 0;
}

int CPanflashSenderTab::OnItemEnd(int, int, int, HRESULT result, int kind) {
  CString text;
  if (IsPictureOrData(kind)) {
    if (result == 0) {
      text = g_LibTranslate.TranslateString(L"IDS_Upgrade_Successed");
    } else {
      for (size_t i = 0; i < std::size(kVsFailure); ++i)
        if (result == kVsFailure[i]) text = g_LibTranslate.TranslateString(kVsFailureKeys[i]);
    }
  }
  SetStateText(text);
  PumpMessages();
  m_nLastPercent = 0;
  return 0;
}

CString CPanflashSenderTab::GetSenderVsStepText(int key0, int key1, int key2, int kind) const {
  if (kind == MWK_DATA) return g_LibTranslate.TranslateString(L"IDS_WritingFont");
  if (kind == MWK_PICTURE) return g_LibTranslate.TranslateString(L"IDS_WritingLogo");
  return FormatCardSlotName(key0, key2) + (key1 ? L" FPGA:" : L" ARM:");
}

void CPanflashSenderTab::AddUpgradeResult(bool success) {
  SUpgradeResult result;
  result.caption = m_strStepText;
  auto remove = [&](const wchar_t* key) {
    const CString word = g_LibTranslate.TranslateString(key);
    if (!word.IsEmpty()) result.caption.Replace(word, L"");
  };
  remove(L"IDS_Upgrading2");
  if (g_LibTranslate.GetLanguageId() == kLanguageChinese) remove(L"IDS_Program");
  // The caption names the program; the colon that leads the step's percentage is no part of it.
  result.caption.TrimRight(L" :\uFF1A");
  result.success = success ? 1 : 0;
  m_Results.Add(result);
}

CString CPanflashSenderTab::FailedProgramSummary() const {
  if (m_Results.IsEmpty()) return g_LibTranslate.TranslateString(L"IDS_IDD1200_NotAllSuccess");
  CString failed;
  for (const SUpgradeResult& r : m_Results)
    if (!r.success) failed += r.caption + L"/";
  if (!failed.IsEmpty() && failed[failed.GetLength() - 1] == L'/') failed = failed.Left(failed.GetLength() - 1);
  failed.Remove(L' ');
  // A device can fail where every step as a whole ended well (another device confirmed it).
  if (failed.IsEmpty()) return g_LibTranslate.TranslateString(L"IDS_IDD1200_NotAllSuccess");
  CString text;
  text.Format(g_LibTranslate.TranslateString(L"IDS_UpgradeProgramFailed"), failed);
  return text;
}

int CPanflashSenderTab::ResultRowOfDevice(int device) {
  if (const int row = RowOfDevice(device); row >= 0) return row;
  int at = 0;
  while (at < GetRowCount() && static_cast<int>(m_List.GetItemData(at)) < device) ++at;
  CString index;
  index.Format(L"%d", device + 1);
  ++m_bSuppressItemChange;
  const int row = m_List.InsertItem(at, index);
  m_List.SetItemData(row, static_cast<DWORD_PTR>(device));
  if (m_nTargetIndex == 255 || m_nTargetIndex == device) m_List.SetCheck(row, TRUE);
  --m_bSuppressItemChange;
  return row;
}

void CPanflashSenderTab::ShowResults(const STargetRecord* records, int count, HRESULT result) {
  if (!records) return;
  int succeeded = 0;
  for (int i = 0; i < count; ++i) {
    const STargetRecord& r = records[i];
    CString text;
    if (r.status == TS_NOTFOUND) {
      text.Format(g_LibTranslate.TranslateString(L"IDS_IDD1100_NoDetectIndex"), r.index + 1);
    } else if (r.status == TS_PARTLYFAILED) {
      text = FailedProgramSummary();
    } else {
      text = g_LibTranslate.TranslateString(SenderStatusKey(r.status));
    }
    // A device the re-detection no longer lists is not counted as upgraded.
    if (r.status == TS_SUCCESS && RowOfDevice(r.index) >= 0) ++succeeded;
    // Results land on the row of the record's device, whatever rows were skipped.
    m_List.SetItemText(ResultRowOfDevice(r.index), 2, text);
  }
  // The tip says how the run ended: the restart hint, why it failed and what to do, or nothing.
  SetDlgItemText(IDC_SENDER_TIP, count > 0 && succeeded == count
                                     ? g_LibTranslate.TranslateString(L"IDS_IDD1100_RestartTip")
                                     : FailedRunTip(result, records, count));
}
