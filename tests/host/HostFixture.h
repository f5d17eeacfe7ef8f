// A temporary program folder with the language files, fresh settings and virtual time for the host's tests.
#pragma once
#include "SysConfig.h"
#include "vyxnic/VyxNic.h"
#include "win32/Clock.h"
#include "win32/Module.h"
#include "win32/Semaphore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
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

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/panflash-host-XXXXXX";
    m_folder = mkdtemp(pattern);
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
  std::error_code m_ec;
};

}  // namespace hosttest
