// Modular processors upgraded end to end: the page's run opens the processor list from the checked row, the list
// shows the pack check of every program, its run writes the chosen rows, the devices report the pack's versions
// and the run is logged; the page itself writes nothing more.
#include "SenderPageFixture.h"

#include "core/ErrorCodes.h"
#include "packs/MapKeyedFwPacks.h"
#include "packs/ModularFwPacks.h"
#include "sender/DlgProcessorUpgradeList.h"
#include "sender/UpgradePackTreeNode.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <functional>
#include <map>

namespace sender_test {
namespace {

constexpr SimVersion kPackV{1, 7, 0};
constexpr int kKiB64 = 65536;
constexpr int kRowEnded = 7;

class ModularUpgrade : public SenderPageTest {
 protected:
  // A pack of the class with the header the pack builder gives a processor pack; its sections default to version 1.07.
  template <typename Pack, typename... Args>
  std::wstring SaveProcessorPack(const std::string& name, BYTE productClass, BYTE model,
                                 const std::vector<ProgramSection>& sections, Args... args) {
    Pack pack(args...);
    SPackHeader header;
    header.productClass = productClass;
    header.model = model;
    header.fileCount = static_cast<BYTE>(sections.size());
    pack.SetHeader(header);
    const std::wstring path = Path(name);
    SaveProgramSections(pack, path, sections);
    return path;
  }
  // The processor list as the user meets it: every row the pack serves starts chosen; Upgrade runs them, and
  // the dialog is closed once the run has ended. What it showed is kept.
  void AnswerProcessorList() {
    drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [this](CDialog& dlg) {
      const HWND list = drv::Item(dlg, IDC_PROGRAMS_LIST);
      for (int i = 0; i < drv::ListRows(list); ++i) {
        m_before[drv::ListText(list, i, 1)] = drv::ListChecked(list, i);
        m_packColumn[drv::ListText(list, i, 1)] = drv::ListText(list, i, 3);
      }
      EXPECT_TRUE(drv::Enabled(drv::Item(dlg, IDOK)));
      drv::Click(dlg, IDOK);
      for (int i = 0; i < drv::ListRows(list); ++i) m_after[drv::ListText(list, i, 1)] = drv::ListText(list, i, 4);
      m_tip = drv::Text(drv::Item(dlg, IDC_PROGRAMS_TIP));
      drv::Close(dlg);
    });
  }
  // The program versions of the first processor of the fleet now, by board code and program kind and index.
  std::map<std::string, int> Minors() const {
    std::map<std::string, int> minors;
    for (const vyx::SimLink& link : vyx::sim::Fleet().links) {
      if (link.category != 4 || link.modular.empty()) continue;
      for (const vyx::SimModularBoard& b : link.modular[0].boards)
        for (const vyx::SimModularProgram& p : b.programs)
          minors[std::to_string(b.code) + "/" + std::to_string(p.kind) + "/" + std::to_string(p.index)] = p.ver.minor;
      break;
    }
    return minors;
  }
  // The program folder gets the shipped ready packs; the fleet is the sample file's.
  void OpenSample(const std::string& name) {
    std::filesystem::copy(std::filesystem::path(PANFLASH_PROGRAM_DIR) / "UpgradePack", m_dir + "/UpgradePack",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    std::ifstream in(std::string(PANFLASH_PROGRAM_DIR) + "/SampleFleets/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    vyx::SimFleet fleet;
    std::string error;
    ASSERT_TRUE(vyx::ParseFleetJson(text.str(), fleet, &error)) << error;
    Open(fleet);
  }
  // Checks the processor's row, presses Upgrade and takes the ready pack of that name from the menu: the
  // processors' packs share the folder of the unnamed models, each named after its model.
  void UpgradeWithReadyPack(const std::wstring& name) {
    CUpgradePackTreeNode list;
    list.LoadPackCfg((Folder() + L"\\UpgradePack\\new\\").c_str(), 0);
    int command = -1;
    for (int i = 0; i < list.GetChildCount(); ++i)
      if (list.GetChild(i)->GetName().str() == name) command = kFirstPackCommandId + i;
    ASSERT_GE(command, kFirstPackCommandId) << "no ready pack " << pf::FromWide(name);
    ASSERT_TRUE(drv::ToggleCheck(List(), 0));
    const size_t menus = drv::PopupMenus().size();
    drv::AnswerPopupMenu(command);
    ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_UPGRADE));
    ASSERT_EQ(drv::PopupMenus().size(), menus + 1) << "the ready-pack menu opened";
    for (const auto& m : Messages()) ADD_FAILURE() << "message: " << m;
  }
  // Checks the processor's row and presses Upgrade with the pack chosen in the file dialog.
  void Upgrade(const std::wstring& pack) {
    ASSERT_GE(drv::ListRows(List()), 1);
    UpgradeRow(0, pack);
    for (const auto& m : Messages()) ADD_FAILURE() << "message: " << m;
  }
  void ExpectRunEnded(const std::vector<std::string>& written, const std::vector<std::string>& kept,
                      int minor = kPackV.minor) {
    EXPECT_EQ(m_tip, T(L"IDS_Tip_upgrade_end"));
    const std::map<std::string, int> minors = Minors();
    for (const std::string& key : written) EXPECT_EQ(minors.at(key), minor) << key;
    for (const std::string& key : kept) EXPECT_NE(minors.at(key), minor) << key;
    int ended = 0;
    for (const auto& [name, state] : m_after) ended += state == T(L"IDS_Tip_upgrade_end") ? 1 : 0;
    EXPECT_EQ(ended, static_cast<int>(written.size()));
    EXPECT_NE(LogText().find("success"), std::string::npos) << LogText();
    // Back on the page, as after any run: the device's result and the restart tip.
    EXPECT_EQ(State(0), T(L"IDS_UpgradeOK"));
    EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
    ExpectActionEnded();
  }

  std::map<std::wstring, bool> m_before;
  std::map<std::wstring, std::wstring> m_packColumn, m_after;
  std::wstring m_tip;
};

TEST_F(ModularUpgrade, TheBuiltInFleetsProcessorTakesItsReadyPackThroughTheProcessorList) {
  // The shipped ready packs beside the program; the processor's are listed under its model byte's name.
  std::filesystem::copy(std::filesystem::path(PANFLASH_PROGRAM_DIR) / "UpgradePack", m_dir + "/UpgradePack",
                        std::filesystem::copy_options::recursive);
  Open(vyx::DefaultFleet());
  // The user picks the processor's address in the network list.
  IDeviceManager* m = GetHwDeviceManager();
  SNetDeviceEntry entries[64]{};
  ASSERT_GE(m->EnumNetDevices(entries), 1) << "the processors, 127.0.0.21 first";
  ASSERT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
  m_main->DetectAll();
  ASSERT_EQ(drv::ListRows(List()), 1);
  AnswerProcessorList();
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  const size_t menus = drv::PopupMenus().size();
  drv::AnswerPopupMenu(kFirstPackCommandId);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_UPGRADE));
  ASSERT_EQ(drv::PopupMenus().size(), menus + 1) << "the ready-pack menu opened";
  for (const auto& msg : Messages()) ADD_FAILURE() << "message: " << msg;
  EXPECT_TRUE(m_before.at(L"Main-ARM")) << "rows that differ from the pack start chosen";
  EXPECT_FALSE(m_before.at(L"Main-FPGA"));
  EXPECT_EQ(m_packColumn.at(L"Main-FPGA"), T(L"IDS_Upgrade_List_upgrade_file_none"));
  EXPECT_EQ(m_packColumn.at(L"Main-ARM"), L"1.01");
  ExpectRunEnded({"240/0/0", "241/1/0", "248/0/0", "16/1/0", "17/1/0"}, {"240/1/0", "241/2/0", "16/0/0"}, 1);
  // The page's board list shows what the dialog wrote without a detection by hand; the target stays ticked.
  const HWND boards = Item(IDC_SENDER_BOARDS);
  ASSERT_GT(drv::ListRows(boards), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 0), L"Main");
  EXPECT_EQ(drv::ListText(boards, 0, 1).substr(0, 4), L"1.01");
  EXPECT_TRUE(drv::ListChecked(List(), 0));
}

// The LCD panel's buttons are offered only by a processor whose procedure writes the panel: the Ombrel's writes
// neither logo nor font.
TEST_F(ModularUpgrade, OnlyAProcessorThatTakesALogoAndAFontOffersTheLcdPanel) {
  for (const auto& [sample, panel] : {std::pair{"OlvanMub", true}, std::pair{"Ombrel", false}}) {
    OpenSample(sample);
    for (int id : {IDC_SENDER_LCD_GROUP, IDC_SENDER_LOGO, IDC_SENDER_FONT})
      EXPECT_EQ(drv::Visible(Item(id)), panel) << sample << " " << id;
    m_main->DestroyWindow();
  }
}

TEST_F(ModularUpgrade, TheOlvanMubSampleTakesItsReadyPackThroughTheProcessorList) {
  OpenSample("OlvanMub");
  AnswerProcessorList();
  UpgradeWithReadyPack(L"OlvanMub_V1.01.fw");
  ExpectRunEnded({"240/0/0", "241/1/0", "248/0/0", "17/1/0", "128/1/0"}, {}, 1);
}

TEST_F(ModularUpgrade, TheOmbrelSampleTakesItsReadyPackThroughTheProcessorList) {
  OpenSample("Ombrel");
  AnswerProcessorList();
  UpgradeWithReadyPack(L"Bramis-Pem_V1.01.fw");
  ExpectRunEnded({"240/0/0", "18/1/0", "129/1/0"}, {}, 1);
}

// An input board with two FPGAs of one kind takes the one program of its kind into both.
TEST_F(ModularUpgrade, BothFpgasOfAnOlvanMubInputTakeItsProgram) {
  FleetBuilder b;
  b.ModularLink("usb").Modular(0x20002, "Mub-1", 8 * 1048576);
  b.Board(1, 240, 0).Program(0, 0, 1024, 0x000000);
  b.Board(3, 17, 2).Program(1, 0, 64, 0x200000).Program(1, 1, 64, 0x300000);
  Open(b.Build());
  const std::wstring pack = SaveProcessorPack<COlvanMubFileFwPack>("Mub-1.07.fw", 4, 2, {{2, 5000}, {99, kKiB64}});
  AnswerProcessorList();
  Upgrade(pack);
  ExpectRunEnded({"240/0/0", "17/1/0", "17/1/1"}, {});
}

// A board job that hangs to its budget or whose start is refused ends its row failed, not "upgrading".
TEST_F(ModularUpgrade, AHungOrRefusedBoardJobEndsItsRowFailed) {
  OpenSample("OlvanMub");
  vyx::sim::HangJob(vyx::SimMatch{.table = 4, .kind = 241});
  vyx::sim::RefuseStart(vyx::SimMatch{.table = 4, .kind = 17}, vyx::SIM_E_BUSY);
  AnswerProcessorList();
  UpgradeWithReadyPack(L"OlvanMub_V1.01.fw");
  int failed = 0, ended = 0;
  for (const auto& [name, state] : m_after) {
    failed += state == T(L"IDS_Progress_write_failed") ? 1 : 0;
    ended += state == T(L"IDS_Tip_upgrade_end") ? 1 : 0;
  }
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(ended, 3);
  EXPECT_EQ(m_tip, T(L"IDS_IDD1200_NotAllSuccess"));
  EXPECT_EQ(LogText().find("success"), std::string::npos) << LogText();
  ExpectActionEnded();
}

// The page leaves TorbelFal processors to the USB disk; the processor list still upgrades them.
TEST_F(ModularUpgrade, ATorbelFalProcessorIsUpgradedThroughTheProcessorListButNotFromThePage) {
  OpenSample("TorbelFal");
  constexpr int kMiB2 = 2 * 1048576;
  const std::wstring pack = SaveProcessorPack<CTorbelFalFileFwPack>(
      "Fal-1.07.fw", 0, 5, {{1, kMiB2}, {3, kMiB2}, {2, 5000}, {176, 7000}, {181, 8000}, {4, 3000}, {179, kMiB2}});
  drv::AnswerMessageBox(IDOK);
  UpgradeRow(0, pack);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_UseUDiskUpgrade")});
  EXPECT_NE(Minors().at("240/1/0"), kPackV.minor);

  CSenderManagement facade;
  STargetRecord records[255]{};
  int count = 0;
  ASSERT_EQ(facade.EnumTargets(0, records, &count), S_OK);
  ASSERT_EQ(facade.CheckPack(CString(pack), 0), 0);
  CFileFwPack container;
  ASSERT_TRUE(container.OpenPack(pack.c_str()));
  ASSERT_TRUE(container.Load(pack.c_str()));
  AnswerProcessorList();
  CDlgProcessorUpgradeList dialog(container.GetModelPack(), L"Fal V1.00", facade.GetInner(), 0);
  dialog.DoModal();
  EXPECT_EQ(m_tip, T(L"IDS_Tip_upgrade_end"));
  for (const auto& [key, minor] : Minors()) EXPECT_EQ(minor, kPackV.minor) << key;
}

}  // namespace
}  // namespace sender_test
