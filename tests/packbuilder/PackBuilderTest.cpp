// The pack builder headless: the type choice, the component page, the Pack button for every product kind, view
// mode with its document, the template load and the texts in both languages.
#include "../TempFolder.h"
#include "../core/TestPackWriter.h"
#include "PackBuilderDriver.h"
#include "core/LibTranslate.h"
#include "core/SharedServices.h"
#include "mfc/Input.h"
#include "mfc/WindowTree.h"
#include "pages/AttachedDocument.h"
#include "packbuilder/PackAssembly.h"
#include "packbuilder/PackTypeSel.h"
#include "packs/DeviceFwPacks.h"
#include "packs/ModelPacks.h"
#include "pages/FileRefusals.h"
#include "packs/RcvFileFwPack.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using namespace builder_test;
namespace fs = std::filesystem;

// Runs the pack builder without a screen and checks what it shows, what it refuses and the pack
// files it writes. A test queues answers for the type choice, the file dialogs and the message
// boxes and then runs the builder modally; checks in the callback see the live dialog, those after
// it the recorded boxes and the saved files. RunNewPack, RunView and BuildInDialog carry this
// pattern. The fixture gives each test its own program folder, home folder, language and virtual
// clock. Much of that is state of the whole process, so TearDown has to put it back.
const fs::path kSource = PANFLASH_SOURCE_DIR;
const fs::path kLanguages = kSource / "resources/Language/Hw/Upgrade";

// Expected texts come from the translator the builder itself uses, in the language set at the time
// of the call, so the same check works again after UseLanguage.
std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }

std::vector<std::wstring> TabTexts(CPackFirmware& builder) {
  std::vector<std::wstring> texts;
  for (const auto& t : pf::GetWindowState(drv::Item(builder, IDC_PACK_TAB))->tabs) texts.push_back(t.text);
  return texts;
}

// Copies the rows, so the result does not depend on the builder's list. GetNext moves the position
// on, and a null position ends the loop.
std::vector<SFileInformation> Rows(CPackFirmware& builder) {
  std::vector<SFileInformation> rows;
  for (POSITION pos = builder.GetFileList().GetHeadPosition(); pos;) rows.push_back(*builder.GetFileList().GetNext(pos));
  return rows;
}

class PackBuilderTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    drv::Reset();
    // Turns a failure of the layer into a test failure at once, so the tests here need no closing
    // check as those with collected failures do.
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    // The clock moves only when a test moves it, which makes the pack times predictable.
    pf::UseVirtualTime();
    fs::create_directories(m_dir + "/prog/UpgradePack/RcvUpgrade");
    // A copy, because one test deletes this file and then writes its own in its place.
    fs::copy_file(kSource / "resources/UpgradePack/RcvUpgrade/RcvPackInfo.xml",
                  m_dir + "/prog/UpgradePack/RcvUpgrade/RcvPackInfo.xml");
    // Only the folder of this name matters: it makes prog the program's folder, under which the
    // receiver table is looked for. No such program file is created.
    pf::SetModuleFileNameForTest(Path("prog/Panflash"));
    UseLanguage("Multi_eng.ini");
    fs::create_directories(m_dir + "/home/Documents");
    // Only variables that are set get recorded, which lets TearDown tell an absent one from one to
    // restore.
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(name)) m_savedEnv.emplace_back(name, v);
    setenv("HOME", (m_dir + "/home").c_str(), 1);
    // Left set, this would lead the documents folder out of the temporary home.
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    // The two programs differ in length and content, so a mix-up of components shows in sizes and
    // checksums.
    Write("arm.bin", std::string(300, 'a'));
    Write("fpga.bin", std::string(500, 'f'));
  }
  void TearDown() override {
    drv::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::SetShellOpenerForTest("");
    pf::UseRealTime();
    // Unset first and restored afterwards, so a variable that did not exist before the test does
    // not exist after it. XDG_DOCUMENTS_DIR is already unset since SetUp and returns through the
    // loop if it was recorded.
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : m_savedEnv) setenv(name.c_str(), value.c_str(), 1);
    TempFolderTest::TearDown();
  }
  static void UseLanguage(const char* file) {
    const std::wstring lang = pf::FromFsPath((kLanguages / file).string());
    // The same file serves as language and as fallback, so a text missing from it cannot be filled
    // in from another language unnoticed.
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
  }
  // Runs a new-pack builder on the type choice; fn runs inside its modal loop.
  void RunNewPack(int kind, int model, const std::function<void(CPackFirmware&)>& fn, int size = 0) {
    // The type choice opens first, from inside the builder's DoModal, so its answer must be queued
    // before that call.
    AnswerTypeChoice(kind, model, size);
    CPackFirmware builder;
    drv::AnswerDialog(IDD_PACK_FIRMWARE, [&](CDialog& dialog) {
      fn(static_cast<CPackFirmware&>(dialog));
      // Ends the modal loop once fn is done. The result is a cancel, but packs saved by fn stay on
      // disk for the checks that follow.
      dialog.EndDialog(IDCANCEL);
    });
    builder.DoModal();
  }
  void RunView(const std::wstring& pack, const std::function<void(CPackFirmware&)>& fn) {
    CPackFirmware builder;
    // Opening the pack before DoModal puts the builder in view mode, so no type choice needs an
    // answer here. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(builder.OpenPackFile(pack.c_str(), 0));
    drv::AnswerDialog(IDD_PACK_FIRMWARE, [&](CDialog& dialog) {
      fn(static_cast<CPackFirmware&>(dialog));
      dialog.EndDialog(IDCANCEL);
    });
    builder.DoModal();
  }
  // A pack built in the dialog: every component loaded, pack version 1.05, packer "Lee", the document attached.
  std::wstring BuildInDialog(int kind, int model, const std::string& name, std::wstring* proposed = nullptr,
                             const std::wstring& document = L"") {
    RunNewPack(kind, model, [&](CPackFirmware& b) {
      // Even tabs get arm.bin and odd ones fpga.bin, so a kind with three programs is loaded with
      // arm, fpga, arm.
      for (int tab = 0; tab < TabCount(b); ++tab) LoadComponent(b, tab, Path(tab % 2 ? "fpga.bin" : "arm.bin"));
      TypePackVersion(b, L"1", L"05");
      drv::Type(drv::Item(b, IDC_PACK_PACKER), L"Lee");
      if (!document.empty()) {
        drv::AnswerFileDialog(document);
        drv::Click(b, IDC_PACK_LOAD_ATTACHMENT);
      }
      const std::wstring offered = PackTo(b, Path(name));
      if (proposed) *proposed = offered;
    });
    return Path(name);
  }
  std::string DocumentsFolder() const { return m_dir + "/home/Documents/Panflash Documents"; }

  std::vector<std::pair<std::string, std::string>> m_savedEnv;
};

// ---- type choice ----

struct SChoiceCase {
  int kind;
  int position;
  BYTE model;
};

TEST_F(PackBuilderTest, TypeChoiceGivesTheModelByteOfEachKindByPosition) {
  // The position in the list is not the model byte: position 0 gives 44 for kind 0, 64 for kind 2
  // and 1 for kind 5. Kind 1 is left out because its list comes from the receiver table; it has
  // its own test below.
  const SChoiceCase cases[] = {{0, 0, 44},  {0, 33, 38}, {0, 52, 72}, {2, 0, 64}, {3, 3, 6}, {3, 7, 8},
                               {4, 1, 4},   {4, 5, 8},   {5, 0, 1},   {6, 4, 39}, {6, 10, 36}, {7, 0, 150}};
  for (const SChoiceCase& c : cases) {
    AnswerTypeChoice(c.kind, c.position);
    CPackTypeSel choice;
    EXPECT_EQ(choice.DoModal(), IDOK);
    EXPECT_EQ(choice.m_nProductKind, c.kind);
    EXPECT_EQ(choice.m_byModel, c.model) << "kind " << c.kind << " position " << c.position;
    EXPECT_EQ(choice.m_wSizeKB, 0);
  }
}

TEST_F(PackBuilderTest, TypeChoiceListsTheKindsAndKeepsTheModelByteWithoutASelection) {
  std::vector<std::wstring> kinds, senders;
  // A marker value: the handler below puts the same value into the dialog and reads it back after
  // OK.
  BYTE model = 0xEE;
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [&](CDialog& dialog) {
    kinds = drv::ComboItems(drv::Item(dialog, IDC_TYPE_PRODUCT));
    senders = drv::ComboItems(drv::Item(dialog, IDC_TYPE_MODEL));
    auto& choice = static_cast<CPackTypeSel&>(dialog);
    choice.m_byModel = 0xEE;
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_PRODUCT), 3);
    // Takes the selection away after the kind was chosen, so that OK finds no model.
    static_cast<CComboBox*>(dialog.GetDlgItem(IDC_TYPE_MODEL))->SetCurSel(-1);
    drv::Click(dialog, IDC_TYPE_OK);
    model = choice.m_byModel;
  });
  CPackTypeSel choice;
  EXPECT_EQ(choice.DoModal(), IDOK);
  EXPECT_EQ(kinds, (std::vector<std::wstring>{L"Sending device", L"Receiving card", L"Function card",
                                              L"Fiber Transceivers", L"Video processor", L"Play Box", L"Controller",
                                              L"Bluetooth controller"}));
  // 53 entries make 52 the last position, the one the position test above uses for its highest
  // sender.
  ASSERT_EQ(senders.size(), 53u);
  EXPECT_EQ(senders.front(), L"Ulvex");
  EXPECT_EQ(senders.back(), L"Halbo");
  EXPECT_EQ(model, 0xEE) << "no model chosen leaves the byte as it was";
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [](CDialog& dialog) { drv::Click(dialog, IDC_TYPE_CANCEL); });
  // A cancelled type choice returns 0, not IDCANCEL, so a caller has to test for IDOK.
  EXPECT_EQ(CPackTypeSel().DoModal(), 0);
}

TEST_F(PackBuilderTest, ReceiverKindListsTypesAndSizesAndGrowsTheDialogOnce) {
  CRcvPackInfoTable table;
  ASSERT_EQ(table.Load(), 0);
  BYTE second = 0;
  // The second type is used, not the first, so that a choice which merely kept the first entry
  // would be noticed.
  ASSERT_EQ(table.GetTypeAt(1, &second), 0);
  int lengths = 0;
  ASSERT_EQ(table.GetLengthCount(second, &lengths), 0);
  WORD kb = 0, extra = 0;
  // The last length of that type gives the size and extra value that the dialog must hand back for
  // the last entry of its size list.
  ASSERT_EQ(table.GetLength(second, lengths - 1, &kb, &extra), 0);
  std::vector<std::wstring> models, sizes;
  int base = 0, grown = 0, twice = 0, shrunk = 0;
  bool sizeShown = false, sizeHiddenAfter = true;
  auto height = [](CDialog& d) {
    RECT r{};
    d.GetWindowRect(&r);
    return r.bottom - r.top;
  };
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [&](CDialog& dialog) {
    HWND product = drv::Item(dialog, IDC_TYPE_PRODUCT);
    base = height(dialog);
    drv::SelectCombo(product, 1);
    grown = height(dialog);
    sizeShown = drv::Visible(drv::Item(dialog, IDC_TYPE_SIZE));
    models = drv::ComboItems(drv::Item(dialog, IDC_TYPE_MODEL));
    // Chooses receivers a second time in a row. If growing were tied to the selection and not to a
    // change of kind, the dialog would get taller with each repeat.
    drv::SelectCombo(product, 1);
    twice = height(dialog);
    // Back to a kind without sizes: the size box has to go and the height to return to the value
    // measured at the start.
    drv::SelectCombo(product, 0);
    shrunk = height(dialog);
    sizeHiddenAfter = !drv::Visible(drv::Item(dialog, IDC_TYPE_SIZE));
    drv::SelectCombo(product, 1);
    // Choosing the model refills the size list, so the sizes can be read only after this step.
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_MODEL), 1);
    sizes = drv::ComboItems(drv::Item(dialog, IDC_TYPE_SIZE));
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_SIZE), lengths - 1);
    drv::Click(dialog, IDC_TYPE_OK);
  });
  CPackTypeSel choice;
  EXPECT_EQ(choice.DoModal(), IDOK);
  EXPECT_EQ(static_cast<int>(models.size()), table.GetCount());
  EXPECT_TRUE(sizeShown);
  EXPECT_GT(grown, base);
  EXPECT_EQ(twice, grown) << "the same kind again changes nothing";
  EXPECT_EQ(shrunk, base);
  EXPECT_TRUE(sizeHiddenAfter);
  ASSERT_EQ(static_cast<int>(sizes.size()), lengths) << "one entry per length, none empty";
  CString last;
  table.GetLengthText(second, lengths - 1, &last);
  EXPECT_EQ(sizes.back(), last.str());
  EXPECT_EQ(choice.m_nProductKind, 1);
  EXPECT_EQ(choice.m_byModel, second);
  EXPECT_EQ(choice.m_wSizeKB, kb);
  EXPECT_EQ(choice.m_wSizeExtra, extra);
}

TEST_F(PackBuilderTest, WithoutThePackInfoFileTheReceiverListsStayEmpty) {
  fs::remove(m_dir + "/prog/UpgradePack/RcvUpgrade/RcvPackInfo.xml");
  // Starts at 1, so a handler that never ran could not pass for two empty lists.
  size_t models = 1;
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [&](CDialog& dialog) {
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_PRODUCT), 1);
    models = drv::ComboItems(drv::Item(dialog, IDC_TYPE_MODEL)).size() +
             drv::ComboItems(drv::Item(dialog, IDC_TYPE_SIZE)).size();
    drv::Click(dialog, IDC_TYPE_OK);
  });
  CPackTypeSel choice;
  // OK is accepted even with empty lists; the model and both size values then come back as 0.
  EXPECT_EQ(choice.DoModal(), IDOK);
  EXPECT_EQ(models, 0u);
  EXPECT_EQ(choice.m_byModel, 0);
  EXPECT_EQ(choice.m_wSizeKB, 0);
  EXPECT_EQ(choice.m_wSizeExtra, 0);

  // A file whose last element is incomplete still offers the types it gave, as the receiver packs use them.
  Write("prog/UpgradePack/RcvUpgrade/RcvPackInfo.xml",
        "<R><ReceiverCard><Type>4</Type><Name>Nimba</Name><Lengths><Length><RealLength>512</RealLength>"
        "<FileLength>0</FileLength></Length></Lengths><ConvertInfos><ConvertInfo><Type>5</Type></ConvertInfo>"
        "</ConvertInfos></ReceiverCard></R>");
  std::vector<std::wstring> offered;
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [&](CDialog& dialog) {
    drv::SelectCombo(drv::Item(dialog, IDC_TYPE_PRODUCT), 1);
    offered = drv::ComboItems(drv::Item(dialog, IDC_TYPE_MODEL));
    drv::Click(dialog, IDC_TYPE_OK);
  });
  CPackTypeSel partial;
  EXPECT_EQ(partial.DoModal(), IDOK);
  EXPECT_EQ(offered, std::vector<std::wstring>{L"Nimba"});
  // Neither a model nor a size was picked in the handler, so both lists start on their first
  // entry.
  EXPECT_EQ(partial.m_wSizeKB, 512);
}

// ---- tabs, rows and the component page ----

TEST_F(PackBuilderTest, TabsAndRowsFollowTheKindAndTheModelsPrograms) {
  CDovraFileFwPack dovra;
  std::vector<std::wstring> programs;
  std::vector<int> ids;
  // Type 0 ends the list of programs, so 0 cannot be the type of a program itself.
  for (int i = 0; BYTE type = dovra.GetProgramTypeByIndex(i); ++i) {
    CString name;
    dovra.GetProgramName(&name, type);
    programs.push_back(name.str());
    ids.push_back(type);
  }
  ASSERT_FALSE(programs.empty());
  RunNewPack(0, 33, [&](CPackFirmware& b) {
    EXPECT_EQ(TabTexts(b), programs);
    std::vector<int> rowIds;
    for (const auto& r : Rows(b)) rowIds.push_back(r.id);
    // Row ids are the program types themselves, in tab order; this is what ties a tab to its row
    // and later to its section.
    EXPECT_EQ(rowIds, ids);
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_PRODUCT)), L"Sending device");
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_MODEL)), L"Dovra");
    EXPECT_TRUE(drv::Visible(PageItem(b, IDC_GENERAL_HARDWARE)));
    EXPECT_FALSE(drv::Visible(drv::Item(b, IDC_PACK_VIEW_ATTACHMENT)));
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), L"Not loaded");
  });
  RunNewPack(2, 0, [&](CPackFirmware& b) {
    EXPECT_EQ(TabTexts(b), (std::vector<std::wstring>{L"ARM", L"FPGA"}));
    // The tab order is not the order of the ids: ARM comes first with id 2, FPGA second with id 1.
    EXPECT_EQ(Rows(b).at(0).id, 2);
    EXPECT_EQ(Rows(b).at(1).id, 1);
  });
  RunNewPack(1, 0, [&](CPackFirmware& b) {
    EXPECT_EQ(TabTexts(b), std::vector<std::wstring>{L"Main-FPGA"});
    // For receivers the model text also names the chosen size, which is part of the type choice
    // only for this kind.
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_MODEL)), L"Nimba (512KB)");
    EXPECT_FALSE(drv::Visible(PageItem(b, IDC_GENERAL_HARDWARE))) << "no hardware set for receivers";
    EXPECT_FALSE(drv::Visible(PageItem(b, IDC_GENERAL_HARDWARE_LABEL)));
  });
}

TEST_F(PackBuilderTest, TheComponentPageWritesEveryEditIntoItsRow) {
  RunNewPack(2, 0, [&](CPackFirmware& b) {
    // Points at the row inside the builder's list, not at a copy, so each edit below can be read
    // through it at once.
    const SFileInformation* arm = b.GetFileList().GetHead();
    // Row years count from 2000: 27 stands for 2027, just as the 2026 picked further down is
    // stored as 26.
    EXPECT_EQ(arm->compileDate.year, 27) << "a fresh row took the picker's date on its first show";
    EXPECT_EQ(arm->compileDate.month, 1);
    EXPECT_EQ(b.GetFileList().GetTail()->compileDate.year, 0) << "a row never shown keeps zero dates";
    // The fields stay locked until a file has been loaded into the component.
    EXPECT_FALSE(drv::Enabled(PageItem(b, IDC_GENERAL_COMPILER)));
    drv::AnswerFileDialog(Path("arm.bin"));
    drv::Click(b.GetGeneralPage(), IDC_GENERAL_LOAD);
    EXPECT_EQ(arm->path, Path("arm.bin"));
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), Path("arm.bin"));
    EXPECT_EQ(arm->hardware, L"1") << "a loaded file gets hardware set 1";
    EXPECT_TRUE(drv::Enabled(PageItem(b, IDC_GENERAL_COMPILER)));
    drv::Type(PageItem(b, IDC_GENERAL_COMPILER), L"Ann");
    drv::Type(PageItem(b, IDC_GENERAL_TESTER), L"Bo");
    drv::Type(PageItem(b, IDC_GENERAL_DESCRIPTION), L"first");
    drv::Type(PageItem(b, IDC_GENERAL_VERSION_MAJOR), L"2");
    drv::Type(PageItem(b, IDC_GENERAL_VERSION_MINOR), L"3");
    // Padding happens when the field loses the focus, so it must first be entered and then left;
    // typing alone leaves the 3 as it is.
    drv::Focus(PageItem(b, IDC_GENERAL_VERSION_MINOR));
    drv::Focus(PageItem(b, IDC_GENERAL_COMPILER));
    // The third value is the day of the week, which is left at 0; the 17 after it is the day of
    // the month.
    drv::PickDate(PageItem(b, IDC_GENERAL_TEST_DATE), SYSTEMTIME{2026, 5, 0, 17, 0, 0, 0, 0});
    EXPECT_EQ(arm->compiler, L"Ann");
    EXPECT_EQ(arm->tester, L"Bo");
    EXPECT_EQ(arm->description, L"first");
    EXPECT_EQ(arm->versionMajor, L"2");
    EXPECT_EQ(arm->versionMinor, L"03") << "one digit gets a leading zero on leaving the field";
    EXPECT_EQ(arm->testDate.year, 26);
    EXPECT_EQ(arm->testDate.month, 5);
    EXPECT_EQ(arm->testDate.day, 17);
    EXPECT_EQ(arm->testDate.hour, 0);
    HWND hardware = PageItem(b, IDC_GENERAL_HARDWARE);
    ::SetWindowTextW(hardware, L"");
    // The text was cleared directly, so that entering the field finds it empty. Entering fills in
    // 1, while leaving it empty, as tried next, gives 0.
    drv::Focus(hardware);
    EXPECT_EQ(arm->hardware, L"1") << "empty on focus";
    ::SetWindowTextW(hardware, L"");
    drv::Focus(PageItem(b, IDC_GENERAL_COMPILER));
    EXPECT_EQ(arm->hardware, L"0") << "empty on leaving";
    drv::Type(PageItem(b, IDC_GENERAL_COMPILER), L"x");
    // Switching the tab binds the page to the other row, so the fields show that row's values,
    // here an empty compiler.
    drv::SelectTab(drv::Item(b, IDC_PACK_TAB), 1);
    EXPECT_EQ(b.GetGeneralPage().GetRecord()->id, 1);
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_COMPILER)), L"");
    drv::SelectTab(drv::Item(b, IDC_PACK_TAB), 0);
    // Coming back reloads the page from the row: the edits are there again because they were
    // written to the row as they were made.
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), Path("arm.bin"));
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_COMPILER)), L"x");
    EXPECT_FALSE(drv::Enabled(PageItem(b, IDC_GENERAL_COMPILER))) << "editable only until the row is shown again";
    EXPECT_EQ(arm->testDate.day, 17);
  });
}

TEST_F(PackBuilderTest, PackVersionFieldsFillAndPadOnFocus) {
  RunNewPack(0, 33, [&](CPackFirmware& b) {
    HWND major = drv::Item(b, IDC_PACK_VERSION_MAJOR), minor = drv::Item(b, IDC_PACK_VERSION_MINOR);
    drv::Focus(major);
    EXPECT_EQ(drv::Text(major), L"0");
    drv::Focus(minor);
    EXPECT_EQ(drv::Text(minor), L"0");
    drv::Focus(major);
    EXPECT_EQ(drv::Text(minor), L"0") << "0 stays 0";
    ::SetWindowTextW(minor, L"7");
    // Entering changes nothing here, because the field already holds a 7; the zero in front comes
    // with the move back to the other field.
    drv::Focus(minor);
    drv::Focus(major);
    EXPECT_EQ(drv::Text(minor), L"07");
    // Typed digit by digit: 3 and 30 are accepted, 300 is not, so the text stays at the last
    // accepted value.
    drv::Type(minor, L"300");
    EXPECT_EQ(drv::Text(minor), L"30") << "beyond 256 is refused";
  });
}

// A click into an empty version field fills in "0" and places the caret after it; the digits typed next replace
// the "0", in the builder's fields and the component page's alike.
TEST_F(PackBuilderTest, DigitsTypedIntoAFieldThatFilledInZeroReplaceIt) {
  const auto clickAndType = [](HWND edit, const wchar_t* digits) {
    // The callback stands for the hit test of the click and reports position 1, just behind the
    // filled-in zero.
    pf::input::PressEdit(edit, [] { return size_t{1}; });
    // Lets what the click has queued take effect before the first digit arrives.
    drv::Pump();
    for (const wchar_t* d = digits; *d; ++d) drv::Char(edit, *d);
  };
  RunNewPack(2, 0, [&](CPackFirmware& b) {
    HWND major = drv::Item(b, IDC_PACK_VERSION_MAJOR), minor = drv::Item(b, IDC_PACK_VERSION_MINOR);
    clickAndType(major, L"1");
    // The first digit typed is itself a 0 and replaces the filled-in one; otherwise the field
    // would end up with a digit too many.
    clickAndType(minor, L"05");
    drv::Focus(major);
    EXPECT_EQ(drv::Text(major), L"1");
    EXPECT_EQ(drv::Text(minor), L"05");
    clickAndType(major, L"2");
    EXPECT_EQ(drv::Text(major), L"12") << "a text of the user's own is not replaced";
    // The page's version fields accept input only after a file is loaded, so the load comes before
    // the clicks on them.
    drv::AnswerFileDialog(Path("arm.bin"));
    drv::Click(b.GetGeneralPage(), IDC_GENERAL_LOAD);
    clickAndType(PageItem(b, IDC_GENERAL_VERSION_MAJOR), L"3");
    clickAndType(PageItem(b, IDC_GENERAL_VERSION_MINOR), L"7");
    // Leaving the minor field pads its 7 to 07.
    drv::Focus(PageItem(b, IDC_GENERAL_COMPILER));
    EXPECT_EQ(b.GetFileList().GetHead()->versionMajor, L"3");
    EXPECT_EQ(b.GetFileList().GetHead()->versionMinor, L"07");
  });
}

// ---- the Pack button ----

struct SKindCase {
  int kind;
  int position;
  const wchar_t* proposed;
};

TEST_F(PackBuilderTest, APackOfEveryKindReloadsWithItsClassAndSavesIdentically) {
  // Each proposal is compared by its beginning only, so a shorter entry leaves the model and the
  // program versions open. Kind 1 differs from the others: its proposal is the loaded file's own
  // name with the pack's extension, arm.bin giving arm.fw.
  const SKindCase cases[] = {
      {0, 33, L"Sender-Dovra-1.05("},         {1, 0, L"arm.fw"},
      {2, 0, L"FuntionCard-Pesko-1.05(ARM 1.02, FPGA 1.02)"},
      {3, 0, L"Fiber-DrumoMoxVay-1.05("},     {4, 0, L"Splice-"},
      {5, 0, L"PlayBox-RendoWub-1.05(ARM 1.02, FPGA 1.02)"},
      {6, 0, L"Controller-"},                 {7, 0, L"BluetoothController-"},
  };
  for (const SKindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // The boxes of the kind before would otherwise be counted in this pass.
    drv::ClearMessageBoxes();
    // The receiving card type chosen first takes programs of 512 KiB.
    Write("arm.bin", std::string(c.kind == 1 ? 512 * 1024 : 300, 'a'));
    std::wstring proposed;
    const std::wstring pack = BuildInDialog(c.kind, c.position, "kind" + std::to_string(c.kind) + ".fw", &proposed);
    ASSERT_EQ(drv::MessageBoxes().size(), 1u) << "a new name is created without asking";
    EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD2100_PackOK"));
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test.
    EXPECT_EQ(proposed.rfind(c.proposed, 0), 0u) << proposed;
    EXPECT_EQ(proposed.find(L'/'), std::wstring::npos);
    ASSERT_GT(proposed.size(), 3u);
    EXPECT_EQ(proposed.substr(proposed.size() - 3), L".fw") << "the proposal names a pack the lists show";
    // A proposal at the 255-byte limit may have lost its closing bracket to the cut, and a
    // receiver's has none, so the bracket is checked only for the others.
    if (c.kind != 1 && pf::WideToUtf8(proposed).size() < 255) {
      EXPECT_EQ(proposed[proposed.size() - 4], L')');
    }
    CFileFwPack loaded;
    // Reloading takes two steps on the same path, OpenPack and then Load; the header is read after
    // both have succeeded.
    ASSERT_TRUE(loaded.OpenPack(pack.c_str()));
    ASSERT_TRUE(loaded.Load(pack.c_str()));
    const SPackHeader& h = loaded.GetHeader();
    EXPECT_EQ(h.productClass, c.kind);
    EXPECT_EQ(h.versionMajor, 1);
    EXPECT_EQ(h.versionMinor, 5) << "\"05\" is stored as 5";
    EXPECT_EQ(GetField(h.packer), L"Lee");
    EXPECT_GT(h.fileCount, 0);
    EXPECT_NE(h.fileCrc[0], 0u);
    // Writes the reloaded pack again, so a field lost or changed on the way through Load shows as
    // a difference in the bytes.
    ASSERT_TRUE(loaded.Save(Path("again.fw").c_str()));
    EXPECT_EQ(Read("again.fw"), Read("kind" + std::to_string(c.kind) + ".fw")) << "byte-identical second save";
    EXPECT_GT(Read("again.fw").size(), 304u + 300u);
  }
}

TEST_F(PackBuilderTest, PackRefusesMissingVersionsAndMissingFilesAndCountsWhatItCannotRead) {
  RunNewPack(2, 0, [&](CPackFirmware& b) {
    drv::AnswerMessageBox(IDOK);
    drv::Click(b, IDC_PACK_PACK);
    // With a version present the next press gets further and stops at the missing program: the
    // version is checked first.
    TypePackVersion(b, L"1", L"0");
    drv::AnswerMessageBox(IDOK);
    drv::Click(b, IDC_PACK_PACK);
    LoadComponent(b, 0, Path("arm.bin"));
    LoadComponent(b, 1, Path("fpga.bin"));
    // The row still names the file, but nothing can be read from it any more. Packing goes on
    // because the other component has its program.
    fs::remove(m_dir + "/fpga.bin");
    // Queued for the press below; the press after it opens the save dialog afresh.
    drv::CancelFileDialog();
    drv::Click(b, IDC_PACK_PACK);
    PackTo(b, Path("one.fw"));
  });
  const auto& boxes = drv::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u) << "a cancelled save shows nothing";
  EXPECT_EQ(boxes[0].text, T(L"IDS_IDD2100_NoProgramVersion"));
  EXPECT_EQ(boxes[1].text, T(L"IDS_IDD2100_NoProgram"));
  EXPECT_EQ(boxes[0].caption, T(L"IDS_MsgBox_Title"));
  EXPECT_EQ(boxes[0].style & 0xF0, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(boxes[2].text, T(L"IDS_IDD2100_PackOK"));
  CFileFwPack loaded;
  ASSERT_TRUE(loaded.OpenPack(Path("one.fw").c_str()));
  ASSERT_TRUE(loaded.Load(Path("one.fw").c_str()));
  // The count follows the rows that name a file, not the programs that could be read, so a reader
  // must not take it for the number of filled sections.
  EXPECT_EQ(loaded.GetHeader().fileCount, 2) << "the unreadable file is counted";
  EXPECT_NE(loaded.GetHeader().fileCrc[0], 0u);
  EXPECT_EQ(loaded.GetHeader().fileCrc[1], 0u) << "but has no CRC";
}

// A file that cannot become a section is refused with its name, without blocking on it and before anything is
// saved: when it is loaded into a component or chosen as the document, and again when Pack is pressed.
TEST_F(PackBuilderTest, EmptyHugeAndNonRegularFilesAreRefusedWithTheirNames) {
  alarm(60);  // a blocking open would hang here; end the run instead
  // Opening a pipe for reading waits for a writer, and none comes here, so a plain open would
  // never return.
  ASSERT_EQ(mkfifo((m_dir + "/pipe.bin").c_str(), 0600), 0);
  Write("empty.bin", "");
  Write("huge.bin", "");
  // 2147483648 bytes, one more than a signed 32-bit length can hold.
  fs::resize_file(m_dir + "/huge.bin", uint64_t{1} << 31);  // sparse: nothing of it is read
  // Puts the file's path into the translated text, giving the exact message expected for that key.
  auto message = [&](const wchar_t* key, const std::string& file) {
    CString text;
    text.Format(T(key).c_str(), Path(file).c_str());
    return text.str();
  };
  struct SLoadCase {
    const char* file;
    bool document;
    const wchar_t* key;
  } loads[] = {{"empty.bin", false, L"IDS_IDD2100_EmptyFile"},     {"pipe.bin", false, L"IDS_IDD2100_NotRegularFile"},
               {"huge.bin", false, L"IDS_IDD2100_FileTooLarge"},   {"pipe.bin", true, L"IDS_IDD2100_NotRegularFile"},
               {"huge.bin", true, L"IDS_IDD2100_FileTooLarge"}};
  for (const SLoadCase& c : loads) {
    SCOPED_TRACE(c.file);
    drv::ClearMessageBoxes();
    RunNewPack(2, 0, [&](CPackFirmware& b) {
      drv::AnswerFileDialog(Path(c.file));
      drv::AnswerMessageBox(IDOK);
      if (c.document)
        drv::Click(b, IDC_PACK_LOAD_ATTACHMENT);
      else
        drv::Click(b.GetGeneralPage(), IDC_GENERAL_LOAD);
      // A refusal must leave no trace: the first row has no path and the document field no name,
      // whichever of the two loads was tried.
      EXPECT_EQ(b.GetFileList().GetHead()->path, L"");
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_ATTACHMENT)), L"");
    });
    ASSERT_EQ(drv::MessageBoxes().size(), 1u);
    EXPECT_EQ(drv::MessageBoxes()[0].text, message(c.key, c.file));
  }

  // Files that changed after they were chosen: no save dialog opens (an unanswered one fails the test).
  struct SPackCase {
    const char* what;
    // Runs after the file was accepted and before Pack is pressed, so the check made at loading
    // cannot catch it.
    std::function<void()> change;
    const wchar_t* key;
    const char* file;
  } packs[] = {
      {"emptied", [&] { Write("arm.bin", ""); }, L"IDS_IDD2100_EmptyFile", "arm.bin"},
      {"replaced by a pipe", [&] { fs::remove(m_dir + "/arm.bin"); mkfifo((m_dir + "/arm.bin").c_str(), 0600); },
       L"IDS_IDD2100_NotRegularFile", "arm.bin"},
      {"gone", [&] { fs::remove(m_dir + "/arm.bin"); }, L"IDS_IDD2100_NoProgram", ""},
  };
  for (const SPackCase& c : packs) {
    SCOPED_TRACE(c.what);
    // The case before may have left a pipe under this name, and writing into a pipe without a
    // reader would block. Removing it first makes the next line create a regular file.
    fs::remove(m_dir + "/arm.bin");
    Write("arm.bin", std::string(300, 'a'));
    drv::ClearMessageBoxes();
    RunNewPack(2, 0, [&](CPackFirmware& b) {
      LoadComponent(b, 0, Path("arm.bin"));
      TypePackVersion(b, L"1", L"0");
      // The row keeps its path through the change, so Pack has to look at the file itself again.
      c.change();
      drv::AnswerMessageBox(IDOK);
      drv::Click(b, IDC_PACK_PACK);
    });
    ASSERT_EQ(drv::MessageBoxes().size(), 1u);
    EXPECT_EQ(drv::MessageBoxes()[0].text, *c.file ? message(c.key, c.file) : T(c.key));
  }
  // Cancels the alarm, which would otherwise end the process in the middle of a later test.
  alarm(0);
}

TEST_F(PackBuilderTest, AFailedTemplateOpenKeepsTheModelItsTabsAndRows) {
  using namespace testpack;
  Write("junk.fw", "not a pack");
  // The size word claims far more data than the 40 bytes that follow. The pack is otherwise
  // written for kind 0 and model 38, the builder's own model, so it is recognised and fails only
  // while its sections are read.
  testpack::Section past{.type = 3, .image = Pattern(40, 1), .sizeWord = 0x7FFFFFFF};
  WriteFileBytes(m_dir + "/cut.fw", Writer(0, 38).Add(past).Finish());
  CDovraFileFwPack dovra;
  const BYTE first = dovra.GetProgramTypeByIndex(0);
  std::wstring proposed;
  RunNewPack(0, 33, [&](CPackFirmware& b) {
    const std::vector<std::wstring> tabs = TabTexts(b);
    // The two files fail at different stages and so with different messages: the first is not
    // recognised as a pack, the second is recognised but cannot be loaded.
    for (const char* file : {"junk.fw", "cut.fw"}) {
      drv::AnswerFileDialog(Path(file));
      drv::AnswerMessageBox(IDOK);
      drv::Click(b, IDC_PACK_LOAD_TEMPLATE);
      EXPECT_EQ(TabTexts(b), tabs) << file;
    }
    // Equal tab texts do not prove that the tabs still lead to the right rows, so a file is loaded
    // through the first tab and followed into the saved pack.
    LoadComponent(b, 0, Path("arm.bin"));
    EXPECT_EQ(b.GetGeneralPage().GetRecord()->id, first) << "the first tab still edits its own row";
    TypePackVersion(b, L"1", L"0");
    proposed = PackTo(b, Path("kept.fw"));
  });
  const auto& boxes = drv::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, T(L"IDS_IDD2100_UnknownType"));
  EXPECT_EQ(boxes[1].text, T(L"IDS_IDD1100_OpenProgramFileFailed"));
  EXPECT_EQ(boxes[2].text, T(L"IDS_IDD2100_PackOK"));
  // A minor version of 0 is written as a single 0, not as 00.
  EXPECT_EQ(proposed.rfind(L"Sender-Dovra-1.0(", 0), 0u) << proposed;
  CFileFwPack loaded;
  ASSERT_TRUE(loaded.OpenPack(Path("kept.fw").c_str()));
  ASSERT_TRUE(loaded.Load(Path("kept.fw").c_str()));
  auto* pack = dynamic_cast<CModelFileFwPack*>(loaded.GetModelPack());
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->SectionLengthOfCode(first), 300) << "the file went into the first tab's program";
}

// A proposal longer than a file name may be is cut to 255 bytes with ".fw", and the file saves under it.
TEST_F(PackBuilderTest, TheLongestProposalFitsAFileNameAndSaves) {
  std::wstring proposed, again;
  RunNewPack(0, 23, [&](CPackFirmware& b) {
    // Two-digit versions for each component lengthen the list of programs in the proposal, which
    // pushes it over the limit.
    for (int tab = 0; tab < TabCount(b); ++tab) LoadComponent(b, tab, Path("arm.bin"), L"12", L"34");
    TypePackVersion(b, L"1", L"05");
    proposed = PackTo(b, Path("probe.fw"));
    // Saves under the proposal itself, which shows that the file system takes a name of exactly
    // this length.
    again = PackTo(b, Path(pf::WideToUtf8(proposed)));
  });
  // The limit counts UTF-8 bytes, not characters, so the name is converted before it is measured.
  EXPECT_EQ(pf::WideToUtf8(proposed).size(), 255u) << pf::WideToUtf8(proposed);
  EXPECT_EQ(proposed.rfind(L"Sender-TorbelNolOra-1.05(", 0), 0u);
  EXPECT_EQ(proposed.substr(proposed.size() - 3), L".fw");
  EXPECT_EQ(again, proposed);
  EXPECT_EQ(drv::MessageBoxes().back().text, T(L"IDS_IDD2100_PackOK"));
  EXPECT_TRUE(fs::exists(m_dir + "/" + pf::WideToUtf8(proposed)));
  EXPECT_EQ(EntryCount(), 6u) << "arm.bin, fpga.bin, home, prog and the two packs: no temporary is left";
}

// A save the file system refuses names the file and the reason; a receiving card's program of another length
// than its type's size is refused before the save dialog.
TEST_F(PackBuilderTest, ASaveThatFailsSaysWhyAndAReceiverProgramMustHaveItsTypesSize) {
  // 303 bytes are too long for a file name, and the folder "gone" is never created.
  const std::wstring tooLong = Path(std::string(300, 'n') + ".fw"), noFolder = Path("gone/p.fw");
  RunNewPack(2, 0, [&](CPackFirmware& b) {
    // One loaded component is enough for a pack; the second stays empty without an objection.
    LoadComponent(b, 0, Path("arm.bin"));
    TypePackVersion(b, L"1", L"0");
    PackTo(b, tooLong);
    PackTo(b, noFolder);
  });
  ASSERT_EQ(drv::MessageBoxes().size(), 2u);
  // The expected text comes from the same function and a Win32 error code, so the line after it
  // checks separately that the reason itself is named.
  EXPECT_EQ(drv::MessageBoxes()[0].text, FileNotSavedText(tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE).str());
  EXPECT_NE(drv::MessageBoxes()[0].text.find(T(L"IDS_File_NotSaved_NameTooLong")), std::wstring::npos);
  EXPECT_EQ(drv::MessageBoxes()[1].text, FileNotSavedText(noFolder.c_str(), ERROR_PATH_NOT_FOUND).str());
  EXPECT_NE(drv::MessageBoxes()[1].text.find(T(L"IDS_File_NotSaved_NoFolder")), std::wstring::npos);

  drv::ClearMessageBoxes();
  Write("rcv.bin", std::string(512 * 1024, 'r'));
  // Loading a component opens a file dialog too, so only the counts before and after the press say
  // whether a save dialog came up.
  const auto fileDialogs = [] {
    const auto& opened = drv::OpenedDialogs();
    return std::count(opened.begin(), opened.end(), static_cast<UINT>(pf::kFileDialogTemplateId));
  };
  RunNewPack(1, 0, [&](CPackFirmware& b) {
    LoadComponent(b, 0, Path("fpga.bin"));
    TypePackVersion(b, L"1", L"0");
    const auto before = fileDialogs();
    drv::AnswerMessageBox(IDOK);
    drv::Click(b, IDC_PACK_PACK);
    EXPECT_EQ(fileDialogs(), before) << "refused before the save dialog";
    // Loading into the same tab again replaces the refused file, and the builder goes on without
    // being reopened.
    LoadComponent(b, 0, Path("rcv.bin"));
    PackTo(b, Path("rcv.fw"));
    EXPECT_GT(fileDialogs(), before);
  });
  ASSERT_EQ(drv::MessageBoxes().size(), 2u);
  const std::wstring& refusal = drv::MessageBoxes()[0].text;
  EXPECT_NE(refusal.find(pf::Utf8ToWide(m_dir + "/fpga.bin")), std::wstring::npos) << "the system's path";
  // The blanks make sure that 500 stands alone and is not found inside a longer number. The file
  // has 500 bytes, while the type's 512 KB are the 524288 looked for below.
  EXPECT_NE(refusal.find(L" 500 "), std::wstring::npos) << refusal;
  EXPECT_NE(refusal.find(L"524288"), std::wstring::npos) << refusal;
  EXPECT_EQ(drv::MessageBoxes()[1].text, T(L"IDS_IDD2100_PackOK"));
}

TEST(PackFileName, IsCutBetweenCharactersToFitTwoHundredFiftyFiveBytes) {
  // 84 characters of 3 bytes are 252, and with the 3 of ".fw" exactly 255.
  const std::wstring han(84, L'\u6587');  // three bytes each
  // The stem may take 252 bytes. An x after the 84 characters is one byte too many and is dropped.
  // With an a in front the stem has 253 bytes, so a whole three-byte character goes: 1 + 83 * 3 =
  // 250, which leaves two bytes unused and splits nothing.
  struct SCase {
    std::wstring stem;
    std::wstring fitted;
  } cases[] = {{L"short", L"short.fw"},
               {std::wstring(252, L'n'), std::wstring(252, L'n') + L".fw"},
               {std::wstring(300, L'n'), std::wstring(252, L'n') + L".fw"},
               {han, han + L".fw"},
               {han + L"x", han + L".fw"},
               {L"a" + han, L"a" + han.substr(1) + L".fw"}};
  for (const SCase& c : cases) EXPECT_EQ(FitFileName(c.stem, L".fw").str(), c.fitted) << c.stem.size();
}

TEST_F(PackBuilderTest, ThePackTimeIsThatOfTheLastClockTick) {
  std::wstring first, later;
  RunNewPack(2, 0, [&](CPackFirmware& b) {
    LoadComponent(b, 0, Path("arm.bin"));
    TypePackVersion(b, L"1", L"0");
    PackTo(b, Path("first.fw"));
    // 2500 ms bring ticks at one and two seconds, and the save falls halfway to the third.
    drv::AdvanceTime(2500);
    later = drv::Text(drv::Item(b, IDC_PACK_TIME));
    PackTo(b, Path("later.fw"));
  });
  CFileFwPack a, c;
  ASSERT_TRUE(a.OpenPack(Path("first.fw").c_str()));
  ASSERT_TRUE(a.Load(Path("first.fw").c_str()));
  const SPackDateTime zero{};
  EXPECT_EQ(std::memcmp(&a.GetHeader().packTime, &zero, 6), 0) << "no tick yet: zeros";
  ASSERT_TRUE(c.OpenPack(Path("later.fw").c_str()));
  ASSERT_TRUE(c.Load(Path("later.fw").c_str()));
  const SPackDateTime& t = c.GetHeader().packTime;
  CString shown;
  // The header stores the year without its century, so 2000 is added to get the text that the
  // dialog shows.
  shown.Format(L"%d-%.2d-%.2d %.2d:%.2d:%.2d", t.year + 2000, t.month, t.day, t.hour, t.minute, t.second);
  EXPECT_EQ(shown.str(), later);
  EXPECT_EQ(t.second, 2) << "the tick at two seconds, not the moment of saving";
}

TEST_F(PackBuilderTest, AReceiverPackIsNamedAfterItsFileWithoutTheExtension) {
  // Only the last dot starts an extension, so fpga.v2.bin keeps its .v2, and a dot at the very
  // beginning does not start one, so .rc stays whole.
  const std::pair<const char*, const wchar_t*> cases[] = {
      {"fpga.v2.bin", L"fpga.v2"}, {"ab", L"ab"}, {"x.b", L"x"}, {".rc", L".rc"}};
  for (const auto& [file, stem] : cases) {
    Write(file, "data");
    CFileInfoList rows;
    SFileInformation row;
    // The file itself lies one folder higher and "sub" is not created here, so the name can come
    // only from the text of the path.
    row.path = Path(std::string("sub/") + file);
    row.path.Replace(L'\\', L'/');
    rows.AddTail(&row);
    CString name;
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(1, 4, 512, 0));
    pack.FormatTargetListSummary(&rows, &name, 1);
    EXPECT_EQ(name.str(), stem) << file;
  }
}

// ---- view mode ----

TEST_F(PackBuilderTest, ViewShowsHeaderComponentsAndTheDocumentInBothLanguages) {
  Write("notes.txt", "read me");
  // Built while the English texts are in use and then shown in both languages, so labels must
  // follow the current language and stored values must not.
  const std::wstring pack = BuildInDialog(2, 0, "fun.fw", nullptr, Path("notes.txt"));
  for (const char* language : {"Multi_eng.ini", "Multi_chi.ini"}) {
    UseLanguage(language);
    RunView(pack, [&](CPackFirmware& b) {
      EXPECT_TRUE(b.IsViewMode());
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_PRODUCT)), T(L"IDS_IDD2000_FunCard"));
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_MODEL)), L"Pesko");
      // The pack was saved before the first clock tick, so its time is all zeros, and a stored
      // year of 0 shows as 2000.
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_TIME)), L"2000-00-00 00:00:00");
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_VERSION_MAJOR)), L"1");
      // Stored as the number 5 and padded again for display.
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_VERSION_MINOR)), L"05");
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_PACKER)), L"Lee");
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_ATTACHMENT)), L"notes.txt");
      EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_PRODUCT_LABEL)), T(L"Tavrek_IDD2100_2120"));
      EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_COMPILER_LABEL)), T(L"Tavrek_IDD2200_2221"));
      EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), L"arm.bin") << "the stored file name";
      EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_VERSION_MINOR)), L"02");
      EXPECT_FALSE(drv::Enabled(PageItem(b, IDC_GENERAL_COMPILER)));
      EXPECT_FALSE(drv::Visible(PageItem(b, IDC_GENERAL_LOAD)));
      // View mode hides the controls that would change the pack.
      for (int id : {IDC_PACK_PACK, IDC_PACK_LOAD_TEMPLATE, IDC_PACK_LOAD_ATTACHMENT})
        EXPECT_FALSE(drv::Visible(drv::Item(b, id)));
      EXPECT_TRUE(drv::Visible(drv::Item(b, IDC_PACK_VIEW_ATTACHMENT)));
      EXPECT_TRUE(drv::Enabled(drv::Item(b, IDC_PACK_VIEW_ATTACHMENT)));
      drv::SelectTab(drv::Item(b, IDC_PACK_TAB), 1);
      EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), L"fpga.bin");
    });
  }
  // The view button is not pressed in this test, so it is showing the pack that stores the
  // document in this folder.
  std::ifstream written(DocumentsFolder() + "/notes.txt");
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string text((std::istreambuf_iterator<char>(written)), {});
  EXPECT_EQ(text, "read me");
  EXPECT_FALSE(fs::exists(DocumentsFolder() + "/notes (2).txt")) << "the same document is not copied again";
}

// Packs whose sections do not carry their row's id: the play box's stored 255, and the preset receiving-card
// packs, which the build makes as the builder does.
TEST_F(PackBuilderTest, ViewShowsEveryProgramOfPlayBoxAndPresetPacks) {
  const std::wstring box = BuildInDialog(5, 0, "box.fw");
  RunView(box, [&](CPackFirmware& b) {
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), L"arm.bin");
    drv::SelectTab(drv::Item(b, IDC_PACK_TAB), 1);
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), L"fpga.bin");
  });
  CFileFwPack loaded;
  ASSERT_TRUE(loaded.OpenPack(box.c_str()));
  ASSERT_TRUE(loaded.Load(box.c_str()));
  auto* boxPack = static_cast<CModelFileFwPack*>(loaded.GetModelPack());
  // Both sections carry the same id, so the id cannot tell them apart, and the view above still
  // had to show arm.bin and fpga.bin on their own tabs.
  EXPECT_EQ(boxPack->SectionHeader(0).componentId, 255) << "the stored id stays";
  EXPECT_EQ(boxPack->SectionHeader(1).componentId, 255);

  int presets = 0;
  // Walks the folder of the built program, so the presets must have been built before the test
  // runs.
  for (const auto& entry : fs::recursive_directory_iterator(PANFLASH_PROGRAM_DIR "/UpgradePack/RcvUpgrade")) {
    if (entry.path().extension() != ".fw") continue;
    SCOPED_TRACE(entry.path().string());
    ++presets;
    const std::wstring preset = pf::FromFsPath(entry.path().string());
    CFileFwPack opened;
    ASSERT_TRUE(opened.OpenPack(preset.c_str()));
    ASSERT_TRUE(opened.Load(preset.c_str()));
    auto* rcv = dynamic_cast<CRcvFileFwPack*>(opened.GetModelPack());
    ASSERT_NE(rcv, nullptr);
    const SSectionHeader& section = rcv->SectionHeader(0);
    std::wstring stem = entry.path().stem().wstring();
    // A conversion copy "<pack>_<name>.fw" keeps the section header of its pack, whose program it marks.
    const size_t cut = stem.rfind(L'_');
    // An underscore alone does not make a copy: A_b.fw counts as one only if A.fw lies next to it.
    // Then the checks below expect the name of A, and the checksum comparison is left out because
    // the stored one belongs to A's program.
    if (cut != std::wstring::npos && fs::exists(entry.path().parent_path() / (stem.substr(0, cut) + L".fw")))
      stem = stem.substr(0, cut);
    else
      EXPECT_EQ(section.crc, Crc32(rcv->SectionData(0), section.length));
    EXPECT_EQ(section.componentId, 1);
    EXPECT_EQ(GetField(section.fileName), stem + L".bin");
    EXPECT_EQ(opened.GetHeader().fileCrc[0], section.crc);
    EXPECT_EQ(opened.GetHeader().fileCount, 1);
    // The dialog is opened for the first preset only; the header checks above run for each pack in
    // the folder.
    if (presets > 1) continue;
    RunView(preset, [&](CPackFirmware& b) {
      EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), entry.path().stem().wstring() + L".bin");
    });
  }
  // Without this, an empty folder would let the loop check nothing and still pass.
  EXPECT_GT(presets, 1);
}

TEST_F(PackBuilderTest, RowsWithoutASectionOrWithoutAStoredNameShowTheMarkers) {
  CPeskoFileFwPack pesko;
  SPackHeader header;
  header.productClass = 2;
  header.model = 64;
  // The pack has one program, while its kind shows two rows, so the second tab has no section to
  // show.
  header.fileCount = 1;
  pesko.SetHeader(header);
  SSectionHeader section;
  section.length = 4;
  // Id 2 is the ARM row, the first tab. The section gets no file name, so that row must show that
  // a file is contained without naming it.
  section.componentId = 2;
  const BYTE data[4] = {1, 2, 3, 4};
  ASSERT_TRUE(pesko.SetSectionAt(0, section, data, 4));
  ASSERT_TRUE(pesko.Save(Path("bare.fw").c_str()));
  RunView(Path("bare.fw"), [&](CPackFirmware& b) {
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), T(L"IDS_IDD2200_ContainFile"));
    drv::SelectTab(drv::Item(b, IDC_PACK_TAB), 1);
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), T(L"IDS_IDD2200_NotContainFile"));
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_ATTACHMENT)), T(L"IDS_IDD2100_NoIntroduceFile"));
    EXPECT_FALSE(drv::Enabled(drv::Item(b, IDC_PACK_VIEW_ATTACHMENT)));
  });
}

TEST_F(PackBuilderTest, TheDocumentNameIsReducedAndNeverReplacesAFile) {
  // Both kinds of slash separate folders and only the last part counts. A last part of one or two
  // dots leaves nothing, and the tab, the colon and the control character are dropped from within
  // a name.
  const std::pair<const wchar_t*, const wchar_t*> names[] = {
      {L"a\\b\\c.txt", L"c.txt"}, {L"a/b/c.txt", L"c.txt"}, {L"..\\..\\x/..", L""}, {L"d\\.", L""},
      {L"", L""},                 {L"e\\", L""},           {L"plain", L"plain"},
      {L"..\\..\\evil.exe", L"evil.exe"}, {L"/etc/passwd", L"passwd"}, {L"a\tb:c\x7F.txt", L"abc.txt"}};
  for (const auto& [stored, reduced] : names) EXPECT_EQ(AttachedDocumentName(stored).str(), reduced) << stored;
  EXPECT_EQ(AttachedDocumentName(CString(std::wstring(70, L'n').c_str())).GetLength(), kDocumentNameLimit);

  CFileFwPack pack;
  ASSERT_TRUE(pack.CreateModelPack(2, 64, 0, 0));
  SAttachFileHeader attach;
  const std::string bytes = "doc";
  attach.length = 3;
  // Written straight into the attachment's header, so the pack really holds a name that climbs out
  // of its folder; the view has to reduce it to tool.sh.
  SetField(attach.fileName, L"..\\..\\..\\bin/tool.sh");
  ASSERT_TRUE(pack.GetModelPack()->SetRawSection(attach, reinterpret_cast<const BYTE*>(bytes.data()), 3));
  CFileInfoList rows;
  SFileInformation arm;
  arm.id = 2;
  arm.path = Path("arm.bin");
  rows.AddTail(&arm);
  pack.BuildFromFiles(&rows);
  SPackHeader header;
  header.productClass = 2;
  header.model = 64;
  header.fileCount = 1;
  pack.SetHeader(header);
  ASSERT_TRUE(pack.Save(Path("doc.fw").c_str()));
  fs::create_directories(DocumentsFolder());
  // Same name but other content than the pack's document, so the document must go to a numbered
  // name. A file with equal content would be used again instead.
  std::ofstream(DocumentsFolder() + "/tool.sh") << "mine";
  // Writes the path it is given to opened.txt beside itself; echo adds the line end that the
  // comparison below expects.
  Write("opener.sh", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
  // The script is started as a program and so needs the execute right.
  fs::permissions(m_dir + "/opener.sh", fs::perms::owner_all);
  pf::SetShellOpenerForTest(m_dir + "/opener.sh");
  std::wstring file;
  RunView(Path("doc.fw"), [&](CPackFirmware& b) {
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_ATTACHMENT)), L"tool.sh");
    file = b.GetDocumentFile().str();
    drv::Click(b, IDC_PACK_VIEW_ATTACHMENT);
  });
  EXPECT_EQ(Read("../" + fs::path(m_dir).filename().string() + "/opened.txt"),
            pf::ToFsPath(file) + "\n") << "opened by the desktop's handler";
  EXPECT_EQ(pf::ToFsPath(file), DocumentsFolder() + "/tool (2).sh");
  std::ifstream mine(DocumentsFolder() + "/tool.sh");
  std::string kept((std::istreambuf_iterator<char>(mine)), {});
  EXPECT_EQ(kept, "mine") << "an existing file is never replaced";
  struct stat st {};
  ASSERT_EQ(stat(pf::ToFsPath(file).c_str(), &st), 0);
  // The mask covers the execute bits of owner, group and others.
  EXPECT_EQ(st.st_mode & 0111, 0u) << "written without execute rights";
  EXPECT_TRUE(fs::is_empty(fs::path(m_dir + "/home/Documents")) == false);
  EXPECT_FALSE(fs::exists(m_dir + "/bin")) << "nothing outside the documents folder";

  // Stands for a desktop that cannot open the document: a nonzero exit has to lead to a message.
  Write("noassoc.sh", "#!/bin/sh\nexit 3\n");
  fs::permissions(m_dir + "/noassoc.sh", fs::perms::owner_all);
  pf::SetShellOpenerForTest(m_dir + "/noassoc.sh");
  drv::ClearMessageBoxes();
  drv::AnswerMessageBox(IDOK);
  RunView(Path("doc.fw"), [&](CPackFirmware& b) { drv::Click(b, IDC_PACK_VIEW_ATTACHMENT); });
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  CString told;
  // The path noted in the first view is still right here, because the second view finds its own
  // document as tool (2).sh and does not store a third file.
  told.Format(T(L"IDS_IDD2100_NoSoftFor").c_str(), pf::Utf8ToWide(pf::ToFsPath(file)).c_str());
  EXPECT_EQ(drv::MessageBoxes()[0].text, told.str()) << "names the file it stored";
}

TEST_F(PackBuilderTest, ADamagedPackLeavesTheNewPackModeWithTheTypeChoiceFirst) {
  Write("bad.fw", "not a pack at all, only text");
  CPackFirmware builder;
  drv::AnswerMessageBox(IDOK);
  // The failed open shows its message, returns false and leaves the object usable: the same
  // builder then runs as for a new pack.
  EXPECT_FALSE(builder.OpenPackFile(Path("bad.fw").c_str(), 0));
  EXPECT_FALSE(builder.IsViewMode());
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD2100_UnknownType"));
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [](CDialog& dialog) { drv::Click(dialog, IDC_TYPE_CANCEL); });
  EXPECT_EQ(builder.DoModal(), IDCANCEL) << "a cancelled type choice ends the builder";
  // The result alone does not say which dialog was cancelled, so the record of opened dialogs is
  // searched for the type choice.
  const auto& opened = drv::OpenedDialogs();
  EXPECT_NE(std::find(opened.begin(), opened.end(), static_cast<UINT>(IDD_PACK_TYPE_SEL)), opened.end());
}

// ---- template load ----

TEST_F(PackBuilderTest, ATemplateRefillsTheRowsFromItsPack) {
  const std::wstring pack = BuildInDialog(2, 0, "template.fw");
  RunNewPack(0, 33, [&](CPackFirmware& b) {
    drv::AnswerFileDialog(pack);
    // No answer to a question is queued: the pack is of another kind, but nothing has been entered
    // that could be lost.
    drv::Click(b, IDC_PACK_LOAD_TEMPLATE);
    EXPECT_EQ(TabTexts(b), (std::vector<std::wstring>{L"ARM", L"FPGA"}));
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_MODEL)), L"Pesko");
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_ATTACHMENT)), L"");
    // A template fills a new pack and does not start view mode, so a document can still be loaded
    // and none can be viewed.
    EXPECT_TRUE(drv::Visible(drv::Item(b, IDC_PACK_LOAD_ATTACHMENT)));
    EXPECT_FALSE(drv::Visible(drv::Item(b, IDC_PACK_VIEW_ATTACHMENT)));
    // The row now holds the name stored in the pack, without a folder, and not the path of a file
    // on disk.
    EXPECT_EQ(drv::Text(PageItem(b, IDC_GENERAL_STATUS)), L"arm.bin");
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_VERSION_MINOR)), L"05");
    // Only the first component gets a real file again; the second keeps the stored name alone.
    LoadComponent(b, 0, Path("arm.bin"), L"4", L"5");
    PackTo(b, Path("from-template.fw"));
  });
  CFileFwPack loaded;
  ASSERT_TRUE(loaded.OpenPack(Path("from-template.fw").c_str()));
  ASSERT_TRUE(loaded.Load(Path("from-template.fw").c_str()));
  EXPECT_EQ(loaded.GetHeader().productClass, 2) << "the template's kind and model";
  EXPECT_EQ(loaded.GetHeader().model, 64);
  EXPECT_EQ(loaded.GetHeader().fileCount, 2) << "the row still naming the stored file counts";
}

// A template of another product or model replaces what the user entered only when the user says so.
TEST_F(PackBuilderTest, ATemplateOfAnotherModelAsksBeforeItReplacesTheEntries) {
  const std::wstring pack = BuildInDialog(2, 0, "template.fw");
  // Building the template left its own success box, which would spoil the count at the end.
  drv::ClearMessageBoxes();
  RunNewPack(0, 33, [&](CPackFirmware& b) {
    const std::vector<std::wstring> tabs = TabTexts(b);
    // The loaded file and the packer's name are the entries that make the template ask.
    LoadComponent(b, 0, Path("arm.bin"));
    drv::Type(drv::Item(b, IDC_PACK_PACKER), L"Lee");
    drv::AnswerFileDialog(pack);
    // With No the tabs, the file's path and the packer must all stay, so the question has to come
    // before anything is replaced.
    drv::AnswerMessageBox(IDNO);
    drv::Click(b, IDC_PACK_LOAD_TEMPLATE);
    EXPECT_EQ(TabTexts(b), tabs);
    EXPECT_EQ(b.GetFileList().GetHead()->path, Path("arm.bin"));
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_PACKER)), L"Lee");
    drv::AnswerFileDialog(pack);
    drv::AnswerMessageBox(IDYES);
    drv::Click(b, IDC_PACK_LOAD_TEMPLATE);
    EXPECT_EQ(TabTexts(b), (std::vector<std::wstring>{L"ARM", L"FPGA"}));
    EXPECT_EQ(drv::Text(drv::Item(b, IDC_PACK_MODEL)), L"Pesko");
    // The builder took over the template's kind and model with the Yes, so this third load matches
    // them.
    drv::AnswerFileDialog(pack);
    drv::Click(b, IDC_PACK_LOAD_TEMPLATE);  // now of the same model: no question
  });
  // Three loads and two boxes: one each for the No and the Yes.
  ASSERT_EQ(drv::MessageBoxes().size(), 2u);
  for (const auto& box : drv::MessageBoxes()) {
    // The low four bits of the style hold the set of buttons.
    EXPECT_EQ(box.style & 0x0F, static_cast<UINT>(MB_YESNO));
    EXPECT_NE(box.text.find(L"template.fw"), std::wstring::npos) << box.text;
    EXPECT_NE(box.text.find(L"Pesko"), std::wstring::npos) << box.text;
  }
}

// ---- texts ----

TEST_F(PackBuilderTest, TheBluetoothKeyResolvesInBothSpellings) {
  for (const char* language : {"Multi_eng.ini", "Multi_chi.ini"}) {
    UseLanguage(language);
    const std::wstring one = T(L"IDS_IDD1000_BluetoothController");
    // A key without an entry comes back as its own name, so a text that differs from the key
    // proves that an entry was found.
    EXPECT_NE(one, L"IDS_IDD1000_BluetoothController");
    // The two keys differ only in the capital T.
    EXPECT_EQ(T(L"IDS_IDD1000_BlueToothController"), one);
  }
}

}  // namespace
