// The ready-pack list of a model folder and the pack choice built on it: what is offered, in which order, and
// what the user gets back.
#include "../BoundedRun.h"
#include "../TempFolder.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/SharedServices.h"
#include "mfc/Afx.h"
#include "mfc/TestDriver.h"
#include "sender/PackMenuResource.h"
#include "sender/UpgradePackTreeNode.h"
#include "win32/Clock.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Item {
  std::string name, md5, hardware;
};

class PackTreeTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    pf::UseVirtualTime();
    pf::test::Reset();
    pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::SetModuleFileNameForTest(pf::FromFsPath(m_dir + "/Panflash"));
    std::filesystem::create_directories(m_dir + "/UpgradePack/Model");
  }
  void TearDown() override {
    pf::test::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  static std::string ModelRel(const std::string& rel) { return "UpgradePack/Model/" + rel; }
  // A pack file below the model folder; its upper-case MD5.
  std::string Pack(std::string rel, const std::string& bytes = "pack bytes") {
    for (char& c : rel)
      if (c == '\\') c = '/';
    std::filesystem::path p = m_dir + "/" + ModelRel(rel);
    std::filesystem::create_directories(p.parent_path());
    Write(ModelRel(rel), bytes);
    CString md5;
    EXPECT_TRUE(ComputeFileMd5(pf::FromFsPath(p.string()).c_str(), md5));
    return md5.ToUtf8();
  }
  void List(const std::vector<Item>& items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PackList>\n";
    for (const Item& i : items)
      xml += "<Item><Name>" + i.name + "</Name><Md5>" + i.md5 + "</Md5><HardwareSetNumber>" + i.hardware +
             "</HardwareSetNumber></Item>\n";
    Write(ModelRel("packcfg.xml"), xml + "</PackList>\n");
  }
  CString Folder() const { return CString(Path("UpgradePack/Model/")); }
  CString PackPath(const std::string& rel) const { return Folder() + CString(rel.c_str()); }
  static std::vector<std::wstring> Names(const CUpgradePackTreeNode& root) {
    std::vector<std::wstring> names;
    for (int i = 0; i < root.GetChildCount(); ++i) names.push_back(root.GetChild(i)->GetName().str());
    return names;
  }
  CString Choose(BYTE hardware = 2) { return ChooseUpgradePack(nullptr, nullptr, L"Model", hardware); }
  static CString Text(LPCWSTR key) { return g_LibTranslate.TranslateString(key); }
};

TEST_F(PackTreeTest, KeepsOnlyExistingPacksOfTheHardwareSetInDocumentOrder) {
  std::string a = Pack("a.fw"), b = Pack("b.fw"), sub = Pack("sub\\c.fw"), slash = Pack("sub2/d.fw");
  List({{"b.fw", b, "2"},
        {"missing.fw", a, "2"},
        {"a.fw", a, "3"},  // another hardware set
        {"", a, "2"},
        {"a.fw", "", "2"},
        {"a.fw", a, ""},
        {"a.fw", a, " +2"},  // converted like _wtoi
        {"sub\\c.fw", sub, "2"},
        {"sub2/d.fw", slash, "2x"},
        {"b.fw", b, "2"}});  // a repeated name is offered again
  CUpgradePackTreeNode root;
  EXPECT_EQ(root.LoadPackCfg(Folder(), 2), 0);
  EXPECT_EQ(Names(root), (std::vector<std::wstring>{L"b.fw", L"a.fw", L"sub\\c.fw", L"sub2/d.fw", L"b.fw"}));
  const CUpgradePackTreeNode* first = root.GetChild(0);
  EXPECT_EQ(first->GetPath(), PackPath("b.fw"));
  EXPECT_EQ(first->GetMd5(), CString(b.c_str()));
  EXPECT_EQ(first->GetHardwareSetNumber(), L"2");
  EXPECT_EQ(first->GetParent(), &root);
  EXPECT_EQ(first->GetId(), 0);
  EXPECT_EQ(root.GetChild(2)->GetPath(), PackPath("sub\\c.fw"));
}

TEST_F(PackTreeTest, NamesThatLeaveTheModelFolderAreSkipped) {
  std::filesystem::create_directories(m_dir + "/UpgradePack/Other");
  Write("UpgradePack/Other/x.fw", "x");
  Write("UpgradePack/x.fw", "x");
  std::string inside = Pack("in/x.fw", "x");  // same bytes, same MD5
  const std::string absolute = pf::ToFsPath(Path("UpgradePack/x.fw"));
  List({{"..\\x.fw", inside, "1"},
        {"../Other/x.fw", inside, "1"},
        {"in\\..\\..\\x.fw", inside, "1"},
        {"in/../in/x.fw", inside, "1"},
        {absolute, inside, "1"},
        {"\\" + absolute.substr(1), inside, "1"},
        {"C:\\x.fw", inside, "1"},
        {"in\\x.fw", inside, "1"},
        {"./in/x.fw", inside, "1"}});
  CUpgradePackTreeNode root;
  EXPECT_EQ(root.LoadPackCfg(Folder(), 1), 0);
  EXPECT_EQ(Names(root), (std::vector<std::wstring>{L"in\\x.fw", L"./in/x.fw"}));
}

TEST_F(PackTreeTest, OnlyRegularFilesWhoseRealPathStaysInTheFolderAreOffered) {
  std::string inside = Pack("in/x.fw", "x");
  Write("UpgradePack/outside.fw", "x");
  std::filesystem::create_directories(m_dir + "/UpgradePack/Model/sub");
  std::filesystem::create_symlink(m_dir + "/UpgradePack/outside.fw", m_dir + "/UpgradePack/Model/out.fw");
  std::filesystem::create_directory_symlink(m_dir + "/UpgradePack", m_dir + "/UpgradePack/Model/up");
  std::filesystem::create_symlink("in/x.fw", m_dir + "/UpgradePack/Model/link.fw");
  List({{".", inside, "1"},
        {"sub", inside, "1"},
        {"in/", inside, "1"},
        {"out.fw", inside, "1"},
        {"up/outside.fw", inside, "1"},
        {"link.fw", inside, "1"},
        {"in/x.fw", inside, "1"}});
  CUpgradePackTreeNode root;
  EXPECT_EQ(root.LoadPackCfg(Folder(), 1), 0);
  EXPECT_EQ(Names(root), (std::vector<std::wstring>{L"link.fw", L"in/x.fw"}));
}

// A FIFO as a listed pack is not offered, and a FIFO as the list is a list that cannot be read; neither is waited on.
TEST_F(PackTreeTest, FifosAreNeitherOfferedNorWaitedOn) {
  std::string a = Pack("a.fw");
  ASSERT_TRUE(MakeFifo(m_dir + "/" + ModelRel("fifo.fw")));
  List({{"fifo.fw", a, "1"}, {"a.fw", a, "1"}});
  EXPECT_EQ(RunBounded([&] {
              CUpgradePackTreeNode root;
              return root.LoadPackCfg(Folder(), 1) == 0 && Names(root) == std::vector<std::wstring>{L"a.fw"};
            }),
            std::optional<bool>(true));
  std::filesystem::remove(m_dir + "/" + ModelRel("packcfg.xml"));
  ASSERT_TRUE(MakeFifo(m_dir + "/" + ModelRel("packcfg.xml")));
  EXPECT_EQ(RunBounded([&] {
              CUpgradePackTreeNode root;
              return root.LoadPackCfg(Folder(), 1) < 0 && root.GetChildCount() == 0;
            }),
            std::optional<bool>(true));
}

TEST_F(PackTreeTest, ANonNumericHardwareSetCountsAsZero) {
  std::string a = Pack("a.fw");
  List({{"a.fw", a, "abc"}});
  CUpgradePackTreeNode one, zero;
  one.LoadPackCfg(Folder(), 1);
  zero.LoadPackCfg(Folder(), 0);
  EXPECT_EQ(one.GetChildCount(), 0);
  EXPECT_EQ(zero.GetChildCount(), 1);
}

TEST_F(PackTreeTest, LoadResultsWithoutAUsableList) {
  CUpgradePackTreeNode root;
  EXPECT_EQ(root.LoadPackCfg(nullptr, 0), ERR_INVALIDARG);
  EXPECT_EQ(root.LoadPackCfg(Folder(), 0), E_FAIL);
  std::filesystem::create_directories(m_dir + "/" + ModelRel("packcfg.xml"));
  EXPECT_EQ(root.LoadPackCfg(Folder(), 0), E_FAIL);
  std::filesystem::remove_all(m_dir + "/" + ModelRel("packcfg.xml"));
  Write(ModelRel("packcfg.xml"), "<PackList><Item>");
  EXPECT_LT(root.LoadPackCfg(Folder(), 0), 0);
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(PackTreeTest, BuildMenuNumbersTheChildrenAndFindByIdFindsThemAgain) {
  std::string a = Pack("a.fw"), b = Pack("b.fw");
  List({{"a.fw", a, "0"}, {"b.fw", b, "0"}});
  CUpgradePackTreeNode root;
  root.LoadPackCfg(Folder(), 0);
  CMenu menu;
  menu.CreatePopupMenu();
  int next = kFirstPackCommandId;
  EXPECT_EQ(root.BuildMenu(&menu, &next), 0);
  EXPECT_EQ(next, 65538);
  const pf::MenuState* state = pf::GetMenuData(menu);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->items.size(), 2u);
  EXPECT_EQ(state->items[0].id, 65536u);
  EXPECT_EQ(state->items[0].text, L"a.fw");
  EXPECT_EQ(state->items[1].id, 65537u);
  EXPECT_EQ(root.FindById(65537, TRUE), root.GetChild(1));
  EXPECT_EQ(root.GetChild(1)->GetId(), 65537);
  EXPECT_EQ(root.FindById(65538, TRUE), nullptr);
  EXPECT_EQ(root.FindById(0, FALSE), nullptr);
}

TEST_F(PackTreeTest, VerifyFileMd5IsExactAndNeedsAText) {
  std::string md5 = Pack("a.fw");
  CString path = PackPath("a.fw");
  EXPECT_TRUE(VerifyFileMd5(path, CString(md5.c_str())));
  std::string lower = md5;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_FALSE(VerifyFileMd5(path, CString(lower.c_str())));
  EXPECT_FALSE(VerifyFileMd5(path, L""));
  EXPECT_FALSE(VerifyFileMd5(PackPath("gone.fw"), CString(md5.c_str())));
}

// Without a ready pack of the device's hardware set the file dialog opens at once, with no menu.
TEST_F(PackTreeTest, WithoutReadyPacksTheFileDialogOpensAtOnce) {
  CString chosen = PackPath("any.fw");
  Pack("any.fw");
  for (bool withList : {false, true}) {
    pf::test::Reset();
    if (withList) List({{"any.fw", Pack("any.fw"), "3"}});
    pf::test::AnswerFileDialog(chosen.str());
    EXPECT_EQ(Choose(2), chosen) << withList;
    EXPECT_TRUE(pf::test::PopupMenus().empty());
    pf::test::CancelFileDialog();
    EXPECT_EQ(Choose(2), L"");
  }
}

TEST_F(PackTreeTest, MenuOffersBrowseAndThePacksUnderTheModelName) {
  std::string a = Pack("a.fw", "first"), b = Pack("b.fw", "second");
  List({{"a.fw", a, "2"}, {"b.fw", b, "2"}});
  pf::test::AnswerPopupMenu(65537);
  EXPECT_EQ(Choose(), PackPath("b.fw"));
  ASSERT_EQ(pf::test::PopupMenus().size(), 1u);
  const auto& items = pf::test::PopupMenus()[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], std::make_pair(UINT{ID_UPGRADE_PACK_BROWSE}, Text(L"IDS_HWMENU_POPUP_BROWSE").str()));
  EXPECT_EQ(items[1].second, L"Model");
  EXPECT_TRUE(pf::test::MessageBoxes().empty());

  pf::test::AnswerPopupMenu(65536);
  EXPECT_EQ(Choose(), PackPath("a.fw"));

  // Browse from the menu: the file dialog.
  pf::test::AnswerPopupMenu(ID_UPGRADE_PACK_BROWSE);
  pf::test::AnswerFileDialog(PackPath("b.fw").str());
  EXPECT_EQ(Choose(), PackPath("b.fw"));

  // Dismissed, or a command the menu does not hold: nothing, and no message.
  for (UINT command : {0u, UINT{ID_UPGRADE_PACK_PRESET}}) {
    pf::test::AnswerPopupMenu(command);
    EXPECT_EQ(Choose(), L"") << command;
  }
  EXPECT_TRUE(pf::test::MessageBoxes().empty());
}

TEST_F(PackTreeTest, AChosenPackWhoseMd5DoesNotMatchIsRefused) {
  std::string a = Pack("a.fw", "first"), b = Pack("b.fw", "second");
  std::string lower = a;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  List({{"a.fw", lower, "2"}, {"b.fw", b, "2"}});
  Write(ModelRel("b.fw"), "changed after listing");
  for (UINT command : {65536u, 65537u}) {
    pf::test::ClearMessageBoxes();
    pf::test::AnswerMessageBox(IDOK);
    pf::test::AnswerPopupMenu(command);
    EXPECT_EQ(Choose(), L"") << command;
    ASSERT_EQ(pf::test::MessageBoxes().size(), 1u);
    const auto& box = pf::test::MessageBoxes()[0];
    EXPECT_EQ(box.text, Text(L"IDS_IDD1200_UpgradeFileInvalid").str());
    EXPECT_EQ(box.caption, Text(L"IDS_MsgBox_Title").str());
    EXPECT_EQ(box.style, 64u);
  }
}

}  // namespace
