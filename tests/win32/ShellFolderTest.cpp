// The documents folder: the XDG variable when absolute, else the desktop's user-dirs setting, else Documents in the
// home folder, else the home folder.
#include "win32/Module.h"
#include "win32/ShellFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks how the documents folder is found from environment variables, the user-dirs file and the
// folders on disk. The fixture saves the variables, gives the test a new home folder under /tmp
// and puts everything back afterwards. Documents makes the call and turns a failure into nullopt,
// so a test can expect either a path or none. One test walks through the variables, the other
// through contents and places of the user-dirs file.
class ShellFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only variables that are set get saved. TearDown first unsets all three, so one that was
    // unset before does not keep a test's value.
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(name)) m_saved.emplace_back(name, v);
    unsetenv("XDG_CONFIG_HOME");  // the user-dirs file is read from below the test's home folder
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/pf-docs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_home = tmpl;
  }
  void TearDown() override {
    unsetenv("HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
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
  // The path has 301 characters; the call must fail rather than return a shortened path.
  setenv("HOME", ("/" + std::string(300, 'h')).c_str(), 1);
  EXPECT_FALSE(Documents()) << "too long for the buffer";
}

// The desktop's user-dirs file, as the desktop writes it in a Chinese session and as users edit it.
TEST_F(ShellFolder, TheUserDirsFileNamesTheDocumentsFolder) {
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("HOME", m_home.c_str(), 1);
  // The fallback folder must exist, or a rejected setting would lead to the home folder instead.
  fs::create_directories(m_home + "/Documents");
  fs::create_directories(m_home + "/文档");
  fs::create_directories(m_home + "/my \"papers\"");
  const std::string absolute = m_home + "-abs";
  fs::create_directories(absolute);
  const std::string han = m_home + "/文档", fallback = m_home + "/Documents";
  // Here file is the raw text of user-dirs.dirs and expected a Linux path. In the "indented" case
  // the second line replaces $HOME/x, its trailing slash is dropped, and the missing final newline
  // does no harm.
  struct SCase {
    const char* what;
    std::string file;
    std::string expected;
  } cases[] = {
      {"localised", "# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", han},
      {"indented, the last setting counts", "XDG_DOCUMENTS_DIR=\"$HOME/x\"\n  XDG_DOCUMENTS_DIR=\"$HOME/文档/\"", han},
      {"escaped quotes", "XDG_DOCUMENTS_DIR=\"$HOME/my \\\"papers\\\"\"\n", m_home + "/my \"papers\""},
      {"absolute", "XDG_DOCUMENTS_DIR=\"" + absolute + "\"\n", absolute},
      {"a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/gone\"\n", fallback},
      {"the home folder itself: none", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", fallback},
      {"relative: not used", "XDG_DOCUMENTS_DIR=\"文档\"\n", fallback},
      {"unquoted: not used", "XDG_DOCUMENTS_DIR=$HOME/文档\n", fallback},
      {"another variable", "XDG_DOCUMENTS_DIRS=\"$HOME/文档\"\n", fallback},
  };
  fs::create_directories(m_home + "/.config");
  for (const SCase& c : cases) {
    // Truncating drops the previous case, and the temporary stream is closed, so flushed, before
    // Documents reads the file.
    std::ofstream(m_home + "/.config/user-dirs.dirs", std::ios::trunc) << c.file;
    EXPECT_EQ(Documents(), pf::FromFsPath(c.expected)) << c.what;
  }
  std::ofstream(m_home + "/.config/user-dirs.dirs", std::ios::trunc) << "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n";
  // This folder does not exist yet, while .config holds a valid setting. Getting the fallback
  // shows that .config is no longer consulted; the rename below then moves the file to where it is
  // looked for.
  setenv("XDG_CONFIG_HOME", (m_home + "/elsewhere").c_str(), 1);
  EXPECT_EQ(Documents(), pf::FromFsPath(m_home + "/Documents")) << "the file is read from XDG_CONFIG_HOME";
  fs::rename(m_home + "/.config", m_home + "/elsewhere");
  EXPECT_EQ(Documents(), pf::FromFsPath(m_home + "/文档"));
  setenv("XDG_DOCUMENTS_DIR", "/srv/papers", 1);
  EXPECT_EQ(Documents(), L"\\srv\\papers") << "the variable comes first";
  // Left set, the variable would win and the pipe would never be tried.
  unsetenv("XDG_DOCUMENTS_DIR");
  // mkfifo fails if the name is already taken.
  fs::remove(m_home + "/elsewhere/user-dirs.dirs");
  // A plain open for reading would block, since nothing opens this pipe for writing.
  ASSERT_EQ(mkfifo((m_home + "/elsewhere/user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(Documents(), pf::FromFsPath(m_home + "/Documents")) << "a pipe is not read (and does not block)";
  // This folder lies beside m_home, not in it, so TearDown does not remove it.
  fs::remove_all(absolute);
}

}  // namespace
