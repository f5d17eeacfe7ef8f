// A fresh folder under /tmp for each test of a fixture, removed afterwards, with helpers for the files in it.
#pragma once
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pf-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  // A file of the folder as the system's code writes paths ('\' separators).
  std::wstring Path(const std::string& rel) const { return pf::FromFsPath(m_dir + "/" + rel); }
  std::wstring Folder() const { return pf::FromFsPath(m_dir); }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::ofstream(m_dir + "/" + rel, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(m_dir + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  size_t EntryCount() const {
    auto it = std::filesystem::directory_iterator(m_dir);
    return static_cast<size_t>(std::distance(begin(it), end(it)));
  }
  std::string m_dir;
};
