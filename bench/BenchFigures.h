// What every benchmark shares: a wall clock, medians of rounds and the closing ratio lines.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <typename F>
double Time(F&& run) {
  const double start = Now();
  run();
  return Now() - start;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The figures of a run, printed at its end as `ratio NAME: N.NN (goal ≥ G)` or `(goal ≤ G)`.
class Ratios {
 public:
  void AtLeast(const std::string& name, double value, double goal) { m_lines.push_back({name, value, goal, true}); }
  void AtMost(const std::string& name, double value, double goal) { m_lines.push_back({name, value, goal, false}); }
  void Print() const {
    for (const Line& l : m_lines)
      std::printf("ratio %s: %.2f (goal %s %g)\n", l.name.c_str(), l.value, l.atLeast ? "\u2265" : "\u2264", l.goal);
  }

 private:
  struct Line {
    std::string name;
    double value, goal;
    bool atLeast;
  };
  std::vector<Line> m_lines;
};

}  // namespace bench
