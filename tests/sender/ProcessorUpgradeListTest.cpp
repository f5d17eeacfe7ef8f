// The processor upgrade list with a procedure of the test's own: the rows and their states, the selection rules,
// the run with its row results, the refused close, the idle flag and the time texts.
#include "SenderPageFixture.h"

#include "core/FileFwPack.h"
#include "sender/DlgProcessorUpgradeList.h"
#include "vyxdevice/SimControl.h"

#include <functional>

namespace sender_test {
namespace {

constexpr HRESULT kUnconnected = static_cast<HRESULT>(0xE0830606);

// A procedure whose run is the test's own: it gets the dialog's watcher and the record.
class CTestProcessor : public CSenderManagement {
 public:
  std::function<HRESULT(IProgressWatcherVS*, STargetRecord*)> run;
  int runs = 0;
  HRESULT UpgradeAll(SUpgradeProgress progress, CString, BYTE, STargetRecord* records, int count) override {
    ++runs;
    EXPECT_EQ(count, 1);
    return run && progress.pInfoVS ? run(progress.pInfoVS->pWatcher, records) : E_FAIL;
  }
};

SVersionUpgradeList Row(int code, const wchar_t* name, int cur, int pack, bool available = true) {
  SVersionUpgradeList r;
  r.nTargetCode = code;
  r.nProgramKind = 1;
  r.strName = name;
  r.nCurMinor = cur;
  r.nPackMinor = pack;
  r.strCurrent.Format(L"1.%02d", cur);
  r.strPack.Format(L"1.%02d", pack);
  r.bAvailable = available ? 1 : 0;
  return r;
}

class ProcessorUpgradeList : public SenderPageTest {
 protected:
  void SetUp() override {
    SenderPageTest::SetUp();
    Write("lang.ini",
          "IDS_Tip_wait_upgrade_time=wait %d h %d min %d s\nIDS_Tip_upgrading_time=left %d h %d min %d s\n"
          "IDS_Progress_upgrading=up %d\nIDS_Tip_upgrade_end=ended\nIDS_Program_Error_Unconnect_Board=no board\n"
          "IDS_Progress_upgrade_waiting=waiting\nIDS_Progress_unneeded=unneeded\n");
    g_LibTranslate.SetLangPath(Path("lang.ini").c_str());
    m_procedure.VersionList().Add(Row(240, L"Main-FPGA", 0, 1));
    m_procedure.VersionList().Add(Row(241, L"Back-FPGA", 1, 1));
    m_procedure.VersionList().Add(Row(16, L"Input-FPGA", 0, 2, false));
  }
  // Runs the dialog with fn as the user; the dialog's result.
  INT_PTR Run(std::function<void(CDlgProcessorUpgradeList&)> fn) {
    drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [fn](CDialog& d) { fn(static_cast<CDlgProcessorUpgradeList&>(d)); });
    CDlgProcessorUpgradeList dialog(&m_pack, L"Proc V1.00", &m_procedure, 0);
    dialog.SetIdleHandler([this](bool idle) { m_idle.push_back(idle); });
    return dialog.DoModal();
  }
  static HWND ListOf(CDialog& dlg) { return drv::Item(dlg, IDC_PROGRAMS_LIST); }

  CFileFwPack m_pack;
  CTestProcessor m_procedure;
  std::vector<bool> m_idle;
};

TEST_F(ProcessorUpgradeList, TimesAreShownInHoursMinutesAndSeconds) {
  EXPECT_EQ(CDlgProcessorUpgradeList::TimeText(L"IDS_Tip_wait_upgrade_time", 3725000).str(), L"wait 1 h 2 min 5 s");
  EXPECT_EQ(CDlgProcessorUpgradeList::TimeText(L"IDS_Tip_upgrading_time", 59999).str(), L"left 0 h 0 min 59 s");
}

TEST_F(ProcessorUpgradeList, RowsStartWithTheDifferentVersionsAndFollowTheSelectionRules) {
  Run([&](CDlgProcessorUpgradeList& dlg) {
    const HWND list = ListOf(dlg);
    ASSERT_EQ(drv::ListRows(list), 3);
    EXPECT_EQ(drv::ListText(list, 0, 1), L"Main-FPGA");
    EXPECT_EQ(drv::ListText(list, 0, 2), L"1.00");
    EXPECT_EQ(drv::ListText(list, 0, 3), L"1.01");
    EXPECT_TRUE(drv::ListChecked(list, 0));
    EXPECT_EQ(drv::ListText(list, 0, 4), L"waiting");
    EXPECT_FALSE(drv::ListChecked(list, 1));
    EXPECT_EQ(drv::ListText(list, 1, 4), L"unneeded");
    EXPECT_FALSE(drv::ListChecked(list, 2)) << "a row that cannot be chosen";
    EXPECT_FALSE(drv::Visible(drv::Item(dlg, IDCANCEL)));
    EXPECT_EQ(drv::CellColor(list, 1, 0).back, 0xFFFFFFu);
    EXPECT_EQ(drv::CellColor(list, 0, 0).back, 0xC8FFFFu);

    drv::AnswerMessageBox(IDNO);
    drv::ToggleCheck(list, 1);
    EXPECT_FALSE(drv::ListChecked(list, 1)) << "an equal version answered No";
    EXPECT_EQ(drv::MessageBoxes().back().text, T(L"IDS_Program_Version_Same"));
    drv::ToggleCheck(list, 2);
    EXPECT_FALSE(drv::ListChecked(list, 2)) << "forced back";
    drv::Click(dlg, IDC_PROGRAMS_SELECT_NONE);
    EXPECT_FALSE(drv::Enabled(drv::Item(dlg, IDOK))) << "nothing to run";
    drv::Click(dlg, IDC_PROGRAMS_SELECT_ALL);
    EXPECT_TRUE(drv::ListChecked(list, 1));
    EXPECT_FALSE(drv::ListChecked(list, 2));
    EXPECT_TRUE(drv::Enabled(drv::Item(dlg, IDOK)));
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(m_procedure.runs, 0);
}

TEST_F(ProcessorUpgradeList, TheRunShowsEachRowsResultRefusesToCloseAndIsNeverIdle) {
  m_procedure.run = [&](IProgressWatcherVS* watcher, STargetRecord* record) {
    EXPECT_EQ(m_idle, std::vector<bool>{false}) << "the window is not idle during the run";
    CWnd* dlg = drv::ActiveModal();
    drv::AnswerMessageBox(IDOK);
    drv::Close(*dlg);
    EXPECT_FALSE(static_cast<CDialog*>(dlg)->IsEnding());
    EXPECT_EQ(drv::MessageBoxes().back().text, T(L"IDS_Upgrade_Execing"));
    watcher->OnItemStart(240, 1, 0, 0);
    watcher->OnItemProgress(240, 1, 0, 0.5f, 0);
    EXPECT_EQ(drv::ListText(ListOf(*static_cast<CDialog*>(dlg)), 0, 4), L"up 50");
    watcher->OnItemEnd(240, 1, 0, 0, 0);
    watcher->OnItemStart(241, 1, 0, 0);
    watcher->OnItemEnd(241, 1, 0, kUnconnected, 0);
    record->status = TS_PARTLYFAILED;
    return S_OK;
  };
  Run([&](CDlgProcessorUpgradeList& dlg) {
    drv::Click(dlg, IDC_PROGRAMS_SELECT_ALL);
    drv::Click(dlg, IDOK);
    const HWND list = ListOf(dlg);
    EXPECT_EQ(drv::ListText(list, 0, 4), L"ended") << "an ended row shows its message";
    EXPECT_EQ(drv::ListText(list, 1, 4), L"no board");
    EXPECT_EQ(drv::Text(drv::Item(dlg, IDC_PROGRAMS_TIP)), T(L"IDS_IDD1200_NotAllSuccess"));
    EXPECT_TRUE(drv::Enabled(drv::Item(dlg, IDOK)));
    EXPECT_TRUE(drv::Enabled(list));
    EXPECT_FALSE(dlg.IsRunning());
    drv::Close(dlg);
    EXPECT_TRUE(dlg.IsEnding()) << "closes once the run is over";
  });
  EXPECT_EQ(m_procedure.runs, 1);
  EXPECT_EQ(m_idle, (std::vector<bool>{false, true}));
  EXPECT_NE(LogText().find("Proc V1.00"), std::string::npos) << "the run is logged with the device's version";
}

// Every end of a row leaves it with a text: its code's own, the write-failed text for any other failure.
TEST_F(ProcessorUpgradeList, EveryRowEndLeavesTheRowWithItsResult) {
  const std::pair<HRESULT, const wchar_t*> cases[] = {
      {S_OK, L"IDS_Tip_upgrade_end"},
      {S_FALSE, L"IDS_Tip_upgrade_end"},
      {static_cast<HRESULT>(0xE0830600), L"IDS_Progress_solidify_failed"},
      {static_cast<HRESULT>(0xE0830601), L"IDS_Progress_ereas_failed"},
      {static_cast<HRESULT>(0xE0830602), L"IDS_Progress_write_failed"},
      {static_cast<HRESULT>(0xE0830603), L"IDS_Progress_crc_verify_failed"},
      {static_cast<HRESULT>(0xE0830605), L"IDS_Progress_write_ddr_failed"},
      {kUnconnected, L"IDS_Program_Error_Unconnect_Board"},
      {vyx::SIM_E_TIMEOUT, L"IDS_Progress_write_failed"},
      {vyx::SIM_E_BUSY, L"IDS_Progress_write_failed"},
      {E_FAIL, L"IDS_Progress_write_failed"},
  };
  std::vector<std::wstring> shown;
  m_procedure.run = [&](IProgressWatcherVS* watcher, STargetRecord*) {
    const HWND list = ListOf(*static_cast<CDialog*>(drv::ActiveModal()));
    for (const auto& [hr, key] : cases) {
      watcher->OnItemStart(240, 1, 0, 0);
      watcher->OnItemProgress(240, 1, 0, 0.4f, 0);
      watcher->OnItemEnd(240, 1, 0, hr, 0);
      shown.push_back(drv::ListText(list, 0, 4));
    }
    return S_OK;
  };
  Run([&](CDlgProcessorUpgradeList& dlg) {
    drv::Click(dlg, IDOK);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], T(cases[i].second)) << i;
}

TEST_F(ProcessorUpgradeList, AFailedRunSaysSo) {
  Run([&](CDlgProcessorUpgradeList& dlg) {
    drv::Click(dlg, IDOK);
    EXPECT_EQ(drv::Text(drv::Item(dlg, IDC_PROGRAMS_TIP)), T(L"IDS_Upgrade_Failed"));
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(m_procedure.runs, 1);
}

}  // namespace
}  // namespace sender_test
