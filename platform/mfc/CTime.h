// CTime: a local calendar time in whole seconds, read from the layer clock.
#pragma once
#include "mfc/CString.h"

#include <cstdint>

class CTime {
 public:
  CTime() = default;
  explicit CTime(int64_t localSeconds) : m_time(localSeconds) {}
  CTime(int year, int month, int day, int hour, int minute, int second);
  explicit CTime(const SYSTEMTIME& st);

  static CTime GetCurrentTime();
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  // Seconds since 1970 in local time.
  int64_t GetTime() const { return m_time; }
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;
  // strftime-style: %Y %m %d %H %M %S and the other fields of a date.
  CString Format(LPCWSTR format) const;

  friend bool operator==(const CTime& a, const CTime& b) { return a.m_time == b.m_time; }
  friend bool operator<(const CTime& a, const CTime& b) { return a.m_time < b.m_time; }

 private:
  int64_t m_time = 0;
};

namespace pf {
// A calendar date and time that a date picker accepts (years 1601..9999, a real day).
bool IsValidSystemTime(const SYSTEMTIME& st);
}
