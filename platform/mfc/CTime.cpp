// CTime on the layer's local clock, with calendar arithmetic done in UTC on purpose (the value is already local).
#include "mfc/CTime.h"
#include "win32/Clock.h"

#include <ctime>
#include <cwchar>

namespace {

// Converts between seconds since 1970 and calendar fields with gmtime_r and timegm, a pair that
// applies no time zone or daylight saving shift. The getters, GetAsSystemTime and Format split
// m_time through Parts, and the constructors from fields build it through FromParts. struct tm
// counts years from 1900 and months from 0, so the code on either side adds or subtracts these
// offsets.
std::tm Parts(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return tm;
}

// timegm normalises fields out of range instead of refusing them: month 13 of 2023 becomes January
// 2024.
int64_t FromParts(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

}  // namespace

namespace pf {

bool IsValidSystemTime(const SYSTEMTIME& st) {
  // The month has to be checked before it indexes days. By the leap rule further down, February
  // 2000 has 29 days and February 1900 would have 28.
  if (st.wYear < 1601 || st.wYear > 9999 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = days[st.wMonth - 1];
  const bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
  if (st.wMonth == 2 && leap) max = 29;
  return st.wDay <= max && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60;
}

}  // namespace pf

CTime::CTime(int year, int month, int day, int hour, int minute, int second)
    : m_time(FromParts(year, month, day, hour, minute, second)) {}

CTime::CTime(const SYSTEMTIME& st) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) {}

CTime CTime::GetCurrentTime() { return CTime(pf::LocalEpochSeconds()); }
int CTime::GetYear() const { return Parts(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return Parts(m_time).tm_mon + 1; }
int CTime::GetDay() const { return Parts(m_time).tm_mday; }
int CTime::GetHour() const { return Parts(m_time).tm_hour; }
int CTime::GetMinute() const { return Parts(m_time).tm_min; }
int CTime::GetSecond() const { return Parts(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return Parts(m_time).tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  std::tm tm = Parts(m_time);
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(LPCWSTR format) const {
  if (!format) return CString();
  std::tm tm = Parts(m_time);
  wchar_t buf[512];
  // wcsftime returns 0 when the text and its terminator do not fit in 512 characters, and the
  // result is then an empty string.
  size_t n = wcsftime(buf, 512, format, &tm);
  return CString(buf, static_cast<int>(n));
}
