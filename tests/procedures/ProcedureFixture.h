// Sending-card fleets, packs made with the pack classes and the invariants every procedure run keeps.
#pragma once
#include "../TempFolder.h"
#include "../core/DeviceFixture.h"
#include "core/SenderManagement.h"
#include "core/TargetRecord.h"
#include "packs/ModelFileFwPack.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/VersionTag.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

inline uint32_t Crc(const std::vector<BYTE>& v, size_t n) {
  return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), v.data(), static_cast<uInt>(n)));
}

// An image of n bytes carrying the simulator's version tag.
inline std::vector<BYTE> Tagged(size_t n, vyx::SimVersion v, BYTE salt = 7) {
  std::vector<BYTE> img(n);
  for (size_t i = 0; i < n; ++i) img[i] = static_cast<BYTE>(i * 31 + salt);
  vyx::WriteVersionTag(img.data(), img.size(), v);
  return img;
}

// A w x h picture of grey pixels as a 24-bit BMP.
inline std::string Bmp(int w, int h) {
  int row = (w * 3 + 3) / 4 * 4;
  std::string f(54 + static_cast<size_t>(row) * h, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, static_cast<uint32_t>(f.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (size_t i = 54; i < f.size(); ++i) f[i] = static_cast<char>(0x80);
  return f;
}

struct SectionSpec {
  BYTE type;
  std::vector<BYTE> image;
  BYTE hardware = 1;
};

// A section of a pack by program code, with a tagged image of its own version.
struct ProgramSection {
  int code;
  int length;
  BYTE hardware = 1;
  WORD major = 1, minor = 7;
};

// Fills the pack's sections by program code and saves it.
template <typename Pack>
void SaveProgramSections(Pack& pack, const std::wstring& path, const std::vector<ProgramSection>& sections) {
  for (const ProgramSection& s : sections) {
    const vyx::SimVersion v{static_cast<uint8_t>(s.major), static_cast<uint8_t>(s.minor), 0};
    const std::vector<BYTE> image = Tagged(static_cast<size_t>(s.length), v, static_cast<BYTE>(s.code));
    SSectionHeader h;
    h.length = static_cast<uint32_t>(image.size());
    h.hardware = s.hardware;
    h.versionMajor = s.major;
    h.versionMinor = s.minor;
    EXPECT_TRUE(pack.SetSectionAt(pack.PositionOfCode(s.code), h, image.data(), s.length)) << s.code;
  }
  EXPECT_TRUE(pack.Save(path.c_str()));
}

// Watches pairing: every OnStepStart is closed by an OnStepEnd of the same step before the next starts.
struct PairingWatcher : RecordingWatcher {
  int open = 0, unpaired = 0;
  std::vector<HRESULT> results;
  int OnStepStart(int step, int item) override {
    if (open) ++unpaired;
    open = step;
    return RecordingWatcher::OnStepStart(step, item);
  }
  int OnStepEnd(int step, int item, HRESULT hr, int a, int b) override {
    if (open != step) ++unpaired;
    open = 0;
    results.push_back(hr);
    return RecordingWatcher::OnStepEnd(step, item, hr, a, b);
  }
};

class ProcedureFixture : public DeviceFixture {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pf-proc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    std::memset(records, 0, sizeof records);
    progress.pWatcher = &watcher;
  }
  void TearDown() override {
    namespace sim = vyx::sim;
    EXPECT_FALSE(sim::IsLocked()) << "the lock is released on every path";
    auto stats = sim::LockStats();
    EXPECT_EQ(stats.takes, stats.unlocks);
    EXPECT_EQ(stats.unlockWithoutLock, 0);
    // One job at a time, each polled to its end while its image was untouched.
    int64_t lastEnd = -1;
    for (const auto& job : sim::Jobs()) {
      EXPECT_TRUE(job.ended);
      EXPECT_GE(job.startMs, lastEnd) << "a job started while another ran";
      lastEnd = job.endMs;
      // A framed image's request CRC is that of the image inside the frame.
      if (job.op == vyx::SimJobOp::ProgramWrite && job.result >= 0 && !job.framed) {
        EXPECT_EQ(job.requestCrc, job.receivedCrc);
      }
    }
    EXPECT_FALSE(sim::IsJobRunning());
    EXPECT_EQ(watcher.open, 0) << "a step was left open";
    EXPECT_EQ(watcher.unpaired, 0);
    std::filesystem::remove_all(m_dir);
    DeviceFixture::TearDown();
  }

  template <typename Pack>
  std::wstring SavePack(const std::string& name, const std::vector<SectionSpec>& sections, Pack pack = Pack()) {
    for (const SectionSpec& s : sections) {
      SSectionHeader h;
      h.length = static_cast<uint32_t>(s.image.size());
      h.hardware = s.hardware;
      EXPECT_TRUE(pack.SetSectionAt(pack.PositionOfType(s.type), h, s.image.data(), static_cast<int>(s.image.size())));
    }
    std::wstring path = pf::FromFsPath(m_dir + "/" + name);
    EXPECT_TRUE(pack.Save(path.c_str()));
    return path;
  }

  std::wstring WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
    return pf::FromFsPath(m_dir + "/" + name);
  }

  const vyx::SimSenderCard& Device(int i) const { return vyx::sim::Fleet().links[0].devices.at(i); }

  std::string m_dir;
  STargetRecord records[255];
  int count = 0;
  PairingWatcher watcher;
  SProgressInfo progress;
};
