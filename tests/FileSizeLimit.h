// A full disk for the length of a scope: the file-size limit makes every write past it fail part-way (its signal
// ignored), and the old limit comes back on leaving.
#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(size_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit small = m_saved;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~CFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
};
