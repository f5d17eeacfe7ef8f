// CPackFirmware: the pack builder (dialog 2100): makes a new .fw pack, or shows one opened before it runs.
#pragma once
#include "core/FileFwPack.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "packbuilder/PackAssembly.h"
#include "packbuilder/PackGeneral.h"
#include "widgix/NumberEdit.h"

#include <array>

class CPackFirmware : public CDialog {
 public:
  // The argument is not read: the builder is modal and has no parent.
  explicit CPackFirmware(CWnd* unused = nullptr);
  ~CPackFirmware() override;

  // Opens the pack at path for viewing, before DoModal. FALSE (after a message) leaves the new-pack mode.
  BOOL OpenPackFile(const CString& path, int mode);
  BOOL IsViewMode() const { return m_bViewMode; }
  const CString& GetPackPath() const { return m_strPackPath; }
  // Pack time: year - 2000, month, day, hour, minute, second; zero until the first clock tick.
  const std::array<BYTE, 6>& GetPackTime() const { return m_PackTime; }
  CPackGeneral& GetGeneralPage() { return m_PageGeneral; }
  CFileInfoList& GetFileList() { return m_FileList; }
  // Where a viewed pack's document was written (empty when none was).
  const CString& GetDocumentFile() const { return m_strDocumentFile; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnBnClickedPack();
  afx_msg void OnTcnSelchangeTab(NMHDR* nm, LRESULT* result);
  afx_msg void OnEnChangePacker();
  afx_msg void OnEnChangeDescription();
  afx_msg void OnBnClickedLoadAttachment();
  afx_msg void OnBnClickedViewAttachment();
  afx_msg void OnEnSetfocusVersionMajor();
  afx_msg void OnEnSetfocusVersionMinor();
  afx_msg void OnEnKillfocusVersionMinor();
  afx_msg void OnBnClickedLoadPack();

  DECLARE_MESSAGE_MAP()

 private:
  bool SelectPackType();
  void BuildComponentTabs(int kind);
  void BuildFileList(int kind);
  void SelectRowForCurrentTab();
  void ClearFileList();
  bool ShowLoadedPack();
  void ShowTemplatePack();
  void ShowPackHeader(const SAttachFileHeader& attach, const BYTE* data, const SPackHeader& header);
  void ShowRows();
  CString BuildDefaultFileName(int kind);
  void Message(const wchar_t* key);
  // Tells why the file cannot go into a pack; false (nothing shown) for EPackInput::Ok.
  bool RefuseInput(EPackInput fault, const CString& file);
  // A receiver program of another length than the chosen type's size is refused, with a message naming both.
  bool RefuseReceiverProgramLength();
  // Whether the template may replace what the user entered: yes when it is of the current kind and model or
  // nothing was entered, else as the user answers.
  bool TemplateMayReplaceEntries(CFileFwPack& opened, const CString& path);
  // The "0" a version edit got on taking the focus is selected, so the first key typed replaces it.
  void FillEmptyVersion(CString& text, int id);
  void ReadFields();
  void WriteFields();

  CTabCtrl m_TabCtrl;
  CPackGeneral m_PageGeneral;
  CNumberEdit m_VersionMajor;
  CNumberEdit m_VersionMinor;
  CFileInfoList m_FileList;
  CFileFwPack m_Pack;
  CString m_strProduct;
  CString m_strModel;
  CString m_strPackTime;
  CString m_strPacker;
  CString m_strAttachment;
  CString m_strVersionMajor;
  CString m_strVersionMinor;
  CString m_strDocumentFile;
  int m_nProductKind = 0;
  BYTE m_byModel = 0;
  WORD m_wSizeKB = 0;
  WORD m_wSizeExtra = 0;
  BOOL m_bViewMode = FALSE;
  int m_nViewArgument = 0;
  bool m_bWriting = false;
  CString m_strPackPath;
  std::array<BYTE, 6> m_PackTime{};
};
