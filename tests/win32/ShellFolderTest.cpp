// The documents folder: the XDG variable when absolute, else Documents in the home folder, else the home folder.
#include "win32/Module.h"
#include "win32/ShellFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class ShellFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR"})
      if (const char* v = std::getenv(name)) m_saved.emplace_back(name, v);
    char tmpl[] = "/tmp/pf-docs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_home = tmpl;
  }
  void TearDown() override {
    unsetenv("HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    fs::remove_all(m_home);
  }
  static std::optional<std::wstring> Documents(int folder = CSIDL_PERSONAL) {
    wchar_t path[kShellPathChars] = {};
    if (SHGetFolderPathW(nullptr, folder, nullptr, 0, path) < 0) return std::nullopt;
    return std::wstring(path);
  }
  std::vector<std::pair<std::string, std::string>> m_saved;
  std::string m_home;
};

TEST_F(ShellFolder, TheDocumentsFolderComesFromTheVariablesInOrder) {
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("HOME", (m_home + "/").c_str(), 1);
  EXPECT_EQ(Documents(), pf::FromFsPath(m_home)) << "no Documents folder: the home folder, without its slash";
  fs::create_directories(m_home + "/Documents");
  EXPECT_EQ(Documents(), pf::FromFsPath(m_home + "/Documents"));
  setenv("XDG_DOCUMENTS_DIR", "relative/docs", 1);
  EXPECT_EQ(Documents(), pf::FromFsPath(m_home + "/Documents")) << "a relative variable is not used";
  setenv("XDG_DOCUMENTS_DIR", "/srv/papers", 1);
  EXPECT_EQ(Documents(), L"\\srv\\papers");
  EXPECT_FALSE(Documents(0x1A)) << "only the documents folder is known";
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("HOME", "", 1);
  EXPECT_FALSE(Documents());
  setenv("HOME", ("/" + std::string(300, 'h')).c_str(), 1);
  EXPECT_FALSE(Documents()) << "too long for the buffer";
}

}  // namespace
