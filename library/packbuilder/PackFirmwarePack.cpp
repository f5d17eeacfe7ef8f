// The Pack button: the input files checked, a fresh model pack built from the rows with its header, a default name
// proposed, the file saved.
#include "packbuilder/PackFirmware.h"

#include "core/LibTranslate.h"
#include "mfc/FileDialog.h"
#include "packbuilder/PackAssembly.h"
#include "packbuilder/PackKinds.h"
#include "widgix/Widgix.h"
#include "win32/Crt.h"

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

void CPackFirmware::OnBnClickedPack() {
  ReadFields();
  if (m_strVersionMajor.IsEmpty() || m_strVersionMinor.IsEmpty()) {
    Message(L"IDS_IDD2100_NoProgramVersion");
    return;
  }
  const SPackInputFault input = CheckPackInputs(&m_FileList, m_strAttachment);
  if (RefuseInput(input.fault, input.file)) return;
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
  CFileDialog dialog(FALSE, L"fw", FitFileName(name, L".fw"), OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT,
                     L"fw (*.fw)|*.fw|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  Message(pack.Save(dialog.GetPathName()) ? L"IDS_IDD2100_PackOK" : L"IDS_IDD2100_PackFail");
}
