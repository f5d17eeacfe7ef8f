// The receiving-card page inside a real main window, headless on virtual time, with the preset packs and the
// receiver font the build made copied into the test's program folder.
#pragma once
#include "../../pages/PageFixture.h"
#include "../../sender/SenderPageFixture.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/RcvPageTables.h"
#include "devices/receivers/RcvUpgradePackDlg.h"
#include "devices/receivers/resource.h"

namespace rcv_test {

using namespace sender_test;

class RcvPageTest : public SenderPageTest {
 protected:
  void SetUp() override {
    SenderPageTest::SetUp();
    namespace fs = std::filesystem;
    for (const char* folder : {"UpgradePack/RcvUpgrade", "UpgradePack/RcvFont"}) {
      fs::create_directories(m_dir + "/" + folder);
      fs::copy(std::string(PANFLASH_PROGRAM_DIR) + "/" + folder, m_dir + "/" + folder, fs::copy_options::recursive);
    }
    drv::AnswerAllMessageBoxes(IDOK);
  }
  CPanflashRcvTab& OpenRcv() {
    vyx::SimFleet fleet = vyx::DefaultFleet();
    // The second card loses one bit in a thousand: a ratio far above one per million.
    fleet.links[0].devices[0].receivers[1].packets = 1000;
    fleet.links[0].devices[0].receivers[1].errors = 1000;
    return OpenRcv(fleet, &m_callbacker);
  }
  CPanflashRcvTab& OpenRcv(const vyx::SimFleet& fleet, ICardflashCallbacker* callbacker) {
    vyx::sim::InstallFleet(fleet);
    return OpenRcvOnTheInstalledFleet(callbacker);
  }
  CPanflashRcvTab& OpenRcvOnTheInstalledFleet(ICardflashCallbacker* callbacker) {
    m_main = std::make_unique<CPanflashMain>(&m_host);
    m_main->SetCallbacker(callbacker);
    EXPECT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    drv::AdvanceTime(100);
    ShowRcvTab();
    return Rcv();
  }
  void ShowRcvTab() {
    for (int tab = 0; tab < 6 && !drv::Visible(Rcv().GetSafeHwnd()); ++tab)
      drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), tab);
    EXPECT_TRUE(drv::Visible(Rcv().GetSafeHwnd()));
    EXPECT_TRUE(drv::Enabled(drv::Item(Rcv(), IDC_RCV_DETECT)));
  }
  // The next Upgrade takes the first pack of the preset dialog's first group.
  static void AnswerFirstPresetPack() {
    drv::AnswerPopupMenu(ID_RCV_FILE_PRESET);
    drv::AnswerDialog(IDD_RCV_PACK, [](CDialog& d) {
      auto& dialog = static_cast<CRcvUpgradePackDlg&>(d);
      CTreeCtrl* tree = static_cast<CTreeCtrl*>(dialog.GetDlgItem(IDC_PACK_TREE));
      tree->SelectItem(tree->GetChildItem(tree->GetRootItem()));
      dialog.OnBnClickedOk();
    });
  }
  CPanflashRcvTab& Rcv() const { return *m_main->GetRcvTab(); }
  HWND RcvList() const { return drv::Item(Rcv(), IDC_RCV_LIST); }
  std::wstring RcvState(int row) const { return drv::ListText(RcvList(), row, Rcv().ColumnOf(RC_STATE)); }
  const vyx::SimReceiverCard& Card(int i) const { return vyx::sim::Fleet().links[0].devices[0].receivers.at(i); }
};

}  // namespace rcv_test
