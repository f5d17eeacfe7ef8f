// A temporary program folder with the language files, fresh settings and virtual time for the host's tests.
#pragma once
#include "SysConfig.h"
#include "vyxnic/VyxNic.h"
#include "win32/Clock.h"
#include "win32/Module.h"
#include "win32/Semaphore.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace hosttest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Counts the whole-file saves of one file in a folder (each save renames a new file over it).
class SaveCounter {
 public:
  SaveCounter(const fs::path& folder, std::string name) : m_name(std::move(name)) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~SaveCounter() {
    if (m_fd >= 0) close(m_fd);
  }
  SaveCounter(const SaveCounter&) = delete;
  SaveCounter& operator=(const SaveCounter&) = delete;

  // Saves since the last call.
  int Take() {
    int saves = 0;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t n = read(m_fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        // A save lands by rename (moved to), or by writing the file in place.
        if (e->len > 0 && m_name == e->name) ++saves;
        p += sizeof(inotify_event) + e->len;
      }
    }
    return saves;
  }

 private:
  int m_fd = -1;
  std::string m_name;
};

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/panflash-host-XXXXXX";
    m_folder = mkdtemp(pattern);
    m_saves = std::make_unique<SaveCounter>(m_folder, "Panflash.cfg");
    m_markers = m_folder / "markers";
    fs::create_directories(m_markers, m_ec);
    fs::permissions(m_markers, fs::perms::owner_all, m_ec);
    pf::SetMarkerFolderForTest(m_markers.string());
    pf::SetModuleFileNameForTest((m_folder / "Panflash").wstring());
    fs::copy(fs::path(PANFLASH_SOURCE_DIR) / "resources", m_folder, fs::copy_options::recursive, m_ec);
    pf::UseVirtualTime();
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    g_SysConfig = SSysConfig{};
    g_SysConfig.CfgPath = GetExeFolder() + L"Panflash.cfg";
    g_CurrentLanguage.Empty();
  }

  void TearDown() override {
    pf::UseRealNics();
    pf::UseRealTime();
    pf::SetModuleFileNameForTest(L"");
    pf::SetMarkerFolderForTest("");
    unsetenv("LC_ALL");
    fs::remove_all(m_folder, m_ec);
  }

  fs::path Cfg() const { return m_folder / "Panflash.cfg"; }
  fs::path Languages() const { return m_folder / "Language/Hw/Upgrade"; }
  std::wstring Win(const fs::path& p) const { return pf::FromFsPath(p.string()); }

  fs::path m_folder;
  fs::path m_markers;
  std::unique_ptr<SaveCounter> m_saves;  // of Panflash.cfg
  std::error_code m_ec;
};

}  // namespace hosttest
