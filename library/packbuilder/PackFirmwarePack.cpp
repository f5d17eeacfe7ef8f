// The Pack button: the input files checked, a fresh model pack built from the rows with its header, a default name
// proposed, the file saved.
#include "packbuilder/PackFirmware.h"

#include "core/LibTranslate.h"
#include "mfc/FileDialog.h"
#include "packbuilder/PackAssembly.h"
#include "packbuilder/PackKinds.h"
#include "packs/RcvFileFwPack.h"
#include "pages/FileRefusals.h"
#include "widgix/Widgix.h"
#include "win32/Crt.h"
#include "win32/LastError.h"

CString CPackFirmware::BuildDefaultFileName(int kind) {
  if (kind == kReceiverKind) return CString();
  CString name;
  const SPackKind* row = PackKind(kind);
  if (row && row->namePrefix) name = row->namePrefix;
  CString model;
  m_Pack.GetModelName(&model);
  name += model;
  CString version;
  version.Format(L"-%s.%s(", m_strVersionMajor.GetString(), m_strVersionMinor.GetString());
  return name + version;
}

bool CPackFirmware::RefuseInput(EPackInput fault, const CString& file) {
  if (fault == EPackInput::Ok) return false;
  MsgBox(this, PackInputMessage(fault, file), g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), MB_ICONINFORMATION);
  return true;
}

bool CPackFirmware::RefuseReceiverProgramLength() {
  const uint64_t expected = uint64_t{m_wSizeKB} * 1024 + m_wSizeExtra;
  const std::optional<SProgramLength> other = FindProgramOfOtherLength(&m_FileList, expected);
  if (!other) return false;
  CString length, size, text;
  length.Format(L"%llu", static_cast<unsigned long long>(other->length));
  size.Format(L"%llu", static_cast<unsigned long long>(expected));
  text.Format(g_LibTranslate.TranslateString(L"IDS_IDD2100_RcvProgramLength"), ShownPath(other->file).GetString(),
              length.GetString(), m_strModel.GetString(), size.GetString());
  MsgBox(this, text, g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), MB_ICONINFORMATION);
  return true;
}

void CPackFirmware::OnBnClickedPack() {
  ReadFields();
  if (m_strVersionMajor.IsEmpty() || m_strVersionMinor.IsEmpty()) {
    Message(L"IDS_IDD2100_NoProgramVersion");
    return;
  }
  const SPackInputFault input = CheckPackInputs(&m_FileList, m_strAttachment);
  if (RefuseInput(input.fault, input.file)) return;
  if (m_nProductKind == kReceiverKind && RefuseReceiverProgramLength()) return;
  SPackDetails details;
  details.versionMajor = static_cast<WORD>(_wtoi(m_strVersionMajor));
  details.versionMinor = static_cast<WORD>(_wtoi(m_strVersionMinor));
  details.packer = m_strPacker;
  details.time = SPackDateTime{m_PackTime[0], m_PackTime[1], m_PackTime[2], m_PackTime[3], m_PackTime[4], m_PackTime[5]};
  details.document = m_strAttachment;
  CFileFwPack pack;
  if (!AssemblePack(pack, {m_nProductKind, m_byModel, m_wSizeKB, m_wSizeExtra}, &m_FileList, details)) {
    Message(L"IDS_IDD2100_UnknownType");
    return;
  }
  CString name = BuildDefaultFileName(m_nProductKind);
  pack.FormatTargetListSummary(&m_FileList, &name, m_nProductKind);
  name.Replace(L"/", L",");
  // A new name is simply created; only an existing file is asked about.
  CFileDialog dialog(FALSE, L"fw", FitFileName(name, L".fw"), OFN_OVERWRITEPROMPT,
                     L"fw (*.fw)|*.fw|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  SetLastError(ERROR_SUCCESS);
  if (pack.Save(path)) {
    Message(L"IDS_IDD2100_PackOK");
    return;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_SUCCESS) {
    Message(L"IDS_IDD2100_PackFail");
    return;
  }
  // A receiver pack's copies are files of their own; the one that failed is named.
  const auto* receiver = dynamic_cast<const CRcvFileFwPack*>(pack.GetModelPack());
  const CString failed = receiver && !receiver->GetUnwrittenFile().IsEmpty() ? receiver->GetUnwrittenFile() : path;
  MsgBox(this, FileNotSavedText(failed, error), g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"),
         MB_ICONINFORMATION);
}
