// CXMLHelper: documents written and read back in order, failures as failure results, saves that never break a file.
#include "trovik/TextConversion.h"
#include "trovik/Translate.h"
#include "trovik/XMLHelper.h"
#include "win32/Module.h"
#include "../BoundedRun.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class XMLHelperTest : public TempFolderTest {
 protected:
  // The settings document as the host writes it.
  static HRESULT SaveSettings(const std::wstring& path, const wchar_t* language) {
    // Elements are stored in the order of the insert calls. Only NicParam asks for its node back,
    // because it gets children of its own; the other calls pass nullptr.
    CXMLHelper xml;
    CXmlNode* root = nullptr;
    CXmlNode* nic = nullptr;
    xml.CreateXmlDom(nullptr, L"sysConfig", &root);
    xml.InsertChildNode(root, L"Language", L"", language, nullptr);
    xml.InsertChildNode(root, L"SenderCardMode", L"", 1, nullptr);
    xml.InsertChildNode(root, L"PlayBoxMode", L"", 0, nullptr);
    xml.InsertChildNode(root, L"NicParam", L"", L"", &nic);
    xml.InsertChildNode(nic, L"IsUserNetCard", L"", 0, nullptr);
    xml.InsertChildNode(nic, L"NicNum", L"", 2, nullptr);
    xml.InsertChildNode(nic, L"NicName", L"", L"\\Device\\NPF_eth0", nullptr);
    xml.InsertChildNode(nic, L"NicDesp", L"", L"网卡 <1> & \"x\"", nullptr);
    xml.EndAddChild(nic);
    HRESULT hr = xml.Save(path.c_str());
    if (hr >= 0) xml.Close();
    // The caller holds a reference to each node it asked for and gives it back on success and
    // failure alike. The save result is already in hr.
    ReleaseComPtr(nic);
    ReleaseComPtr(root);
    return hr;
  }
};

TEST_F(XMLHelperTest, WriteThenReadKeepsOrderAndValues) {
  ASSERT_GE(SaveSettings(Path("Panflash.cfg"), L"Chinese"), 0);
  std::string text = Read("Panflash.cfg");
  // With position 0, rfind can match only at the very start, so this checks that the file begins
  // with the declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  const char* order[] = {"<sysConfig>", "<Language>", "<SenderCardMode>", "<PlayBoxMode>", "<NicParam>",
                         "<IsUserNetCard>", "<NicNum>", "<NicName>", "<NicDesp>"};
  size_t at = 0;
  // Each search starts where the last tag was found, so a tag written too early is not found and
  // the test fails.
  for (const char* tag : order) {
    size_t next = text.find(tag, at);
    ASSERT_NE(next, std::string::npos) << tag;
    at = next;
  }

  CXMLHelper xml;
  CXmlNode* root = nullptr;
  ASSERT_GE(xml.Load(Path("Panflash.cfg").c_str(), &root), 0);
  CString language;
  // Starts at a value the file does not hold, so the 1 below must have been read.
  int mode = -1;
  EXPECT_GE(xml.GetChildValue(root, L"Language", language), 0);
  EXPECT_EQ(language, CString(L"Chinese"));
  EXPECT_GE(xml.GetChildValue(root, L"SenderCardMode", mode), 0);
  EXPECT_EQ(mode, 1);
  CXmlNode* nic = nullptr;
  ASSERT_GE(xml.GetChildNode(root, L"NicParam", &nic), 0);
  xml.Close();  // nodes outlive the helper's hold on the document
  CString desc;
  int num = 0;
  EXPECT_GE(xml.GetChildValue(nic, L"NicDesp", desc), 0);
  // The angle brackets, ampersand and quotes are markup characters, so they come back whole only
  // if they were escaped on writing.
  EXPECT_EQ(desc, CString(L"网卡 <1> & \"x\""));
  EXPECT_GE(xml.GetChildValue(nic, L"NicNum", num), 0);
  EXPECT_EQ(num, 2);
  ReleaseComPtr(nic);
  ReleaseComPtr(root);
  // ReleaseComPtr also clears the pointer, which makes the variable ready for reuse.
  EXPECT_EQ(nic, nullptr);
}

TEST_F(XMLHelperTest, MissingOrEmptyOrNonNumericValuesFailAndLeaveTheOutput) {
  // The first item has a number that is not numeric and an empty Md5; the second has a name and
  // nothing else.
  Write("packcfg.xml", "<AnyRoot><Item><Name>a.fw</Name><HardwareSetNumber>x1</HardwareSetNumber>"
                                           "<Md5/></Item><Item><Name>b.fw</Name></Item></AnyRoot>");
  CXMLHelper xml;
  CXmlNode* root = nullptr;
  ASSERT_GE(xml.Load(Path("packcfg.xml").c_str(), &root), 0);
  CXmlNodeList* items = nullptr;
  ASSERT_GE(xml.GetChildNodeList(root, L"Item", &items), 0);
  int count = 0;
  xml.GetListCount(items, &count);
  ASSERT_EQ(count, 2);
  CXmlNode* item = nullptr;
  // List positions count from 0, so 1 is the second item and 2 is already past the end.
  ASSERT_GE(xml.GetListItem(items, 1, &item), 0);
  CString name;
  xml.GetChildValue(item, L"Name", name);
  EXPECT_EQ(name, CString(L"b.fw"));
  // Released before the variable is used again; otherwise the reference to the item would be lost.
  ReleaseComPtr(item);
  EXPECT_LT(xml.GetListItem(items, 2, &item), 0);
  EXPECT_EQ(item, nullptr);

  xml.GetListItem(items, 0, &item);
  // The text and the number start with recognisable values. A failed read must leave them alone,
  // so a caller can preset a default and ignore the failure.
  CString text(L"kept");
  int number = 7;
  EXPECT_LT(xml.GetChildValue(item, L"Missing", text), 0);
  EXPECT_LT(xml.GetChildValue(item, L"Md5", text), 0);
  EXPECT_LT(xml.GetChildValue(item, L"HardwareSetNumber", number), 0);
  EXPECT_EQ(text, CString(L"kept"));
  EXPECT_EQ(number, 7);
  CXmlNode* none = nullptr;
  EXPECT_LT(xml.GetChildNode(item, L"Missing", &none), 0);
  EXPECT_EQ(none, nullptr);
  ReleaseComPtr(item);
  ReleaseComPtr(items);
  ReleaseComPtr(root);

  EXPECT_LT(xml.Load(Path("absent.xml").c_str(), &root), 0);
  EXPECT_EQ(root, nullptr);
}

// Saving fails in three ways here: the folder does not exist, the device has no room, and the
// target is itself a folder.
TEST_F(XMLHelperTest, FailedSaveLeavesTheOldFile) {
  ASSERT_GE(SaveSettings(Path("Panflash.cfg"), L"Chinese"), 0);
  std::string before = Read("Panflash.cfg");
  EXPECT_LT(SaveSettings(Path("missing\\Panflash.cfg"), L"English"), 0);
  // On Linux every write to /dev/full fails for lack of space, so the file opens and the failure
  // comes only with the data.
  EXPECT_LT(SaveSettings(L"\\dev\\full", L"English"), 0);
  std::filesystem::create_directory(m_dir + "/adir");
  EXPECT_LT(SaveSettings(Path("adir"), L"English"), 0);
  // Checked after all three failures, so none of them may have touched the earlier file.
  EXPECT_EQ(Read("Panflash.cfg"), before);
  ASSERT_GE(SaveSettings(Path("Panflash.cfg"), L"English"), 0);
  EXPECT_NE(Read("Panflash.cfg").find("<Language>English</Language>"), std::string::npos);
  EXPECT_EQ(EntryCount(), 2u);  // the file and the folder, no temporary left
}

// The settings, the pack lists and the receiver table (XML) and the language files, given a FIFO, fail at once as
// files that cannot be read.
TEST_F(XMLHelperTest, AFifoIsRefusedAtOnceAsUnreadable) {
  ASSERT_TRUE(MakeFifo(m_dir + "/fifo"));
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // expected value is an optional that holds false, so a run that ends without a result does not
  // pass as a refusal.
  EXPECT_EQ(RunBounded([&] {
              CXMLHelper xml;
              CXmlNode* root = nullptr;
              return xml.Load(Path("fifo").c_str(), &root) >= 0;
            }),
            std::optional<bool>(false));
  // Both the primary and the fallback path are the FIFO, so neither attempt may block.
  EXPECT_EQ(RunBounded([&] {
              CTranslate t;
              return t.SetLangPath(Path("fifo").c_str(), Path("fifo").c_str()) != FALSE;
            }),
            std::optional<bool>(false));
}

// The caller owns the returned array and frees it with delete[]. Null input gives null and nothing
// to free.
TEST(TextConversion, Utf8ToWideIsNewArray) {
  wchar_t* w = CTextConversion::UTF8ToTCHAR("播放盒 PB-1");
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w, L"播放盒 PB-1");
  delete[] w;
  EXPECT_EQ(CTextConversion::UTF8ToTCHAR(nullptr), nullptr);
}

}  // namespace
