// The Pack button: a fresh model pack built from the rows, the header filled, a default name proposed, the file saved.
#include "packbuilder/PackFirmware.h"

#include "core/LibTranslate.h"
#include "mfc/FileDialog.h"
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

void CPackFirmware::OnBnClickedPack() {
  ReadFields();
  if (m_strVersionMajor.IsEmpty() || m_strVersionMinor.IsEmpty()) {
    Message(L"IDS_IDD2100_NoProgramVersion");
    return;
  }
  CFileFwPack pack;
  if (!pack.CreateModelPack(static_cast<BYTE>(m_nProductKind), m_byModel, m_wSizeKB, m_wSizeExtra)) {
    Message(L"IDS_IDD2100_UnknownType");
    return;
  }
  SPackHeader header;
  header.Init();
  pack.BuildFromFiles(&m_FileList);
  CString name = BuildDefaultFileName(m_nProductKind);
  pack.FormatTargetListSummary(&m_FileList, &name, m_nProductKind);
  name.Replace(L"/", L",");
  ComputeFileCrcs(&m_FileList, &header);
  if (header.fileCount == 0) {
    Message(L"IDS_IDD2100_NoProgram");
    return;
  }
  header.packTime = SPackDateTime{m_PackTime[0], m_PackTime[1], m_PackTime[2], m_PackTime[3], m_PackTime[4],
                                  m_PackTime[5]};
  header.versionMajor = static_cast<uint16_t>(_wtoi(m_strVersionMajor));
  header.versionMinor = static_cast<uint16_t>(_wtoi(m_strVersionMinor));
  header.productClass = static_cast<BYTE>(m_nProductKind);
  header.model = m_byModel;
  header.sizeKB = m_nProductKind == kReceiverKind ? m_wSizeKB : 0;
  header.sizeExtra = m_nProductKind == kReceiverKind ? m_wSizeExtra : 0;
  SetField(header.packer, m_strPacker);
  pack.SetHeader(header);
  pack.LoadRawFile(m_strAttachment);
  CFileDialog dialog(FALSE, L"fw", name, OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT,
                     L"fw (*.fw)|*.fw|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  Message(pack.Save(dialog.GetPathName()) ? L"IDS_IDD2100_PackOK" : L"IDS_IDD2100_PackFail");
}
