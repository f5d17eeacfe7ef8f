// Language from the locale environment, and priorities that report what was asked without failing.
#include "win32/Locale.h"
#include "win32/Priority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Checks the reported interface language under different locale variables, and the priority calls.
// The language test sets LC_ALL, LC_MESSAGES and LANG from a table row, asks for the language and
// restores the variables at the end. The priority test raises class and thread priority, reads
// them back and compares the real Linux scheduling state with what it was before.
struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  LANGID expected;
};

TEST(UserDefaultUILanguage, FollowsTheFirstSetLocaleVariable) {
  // A null unsets the variable, while "" sets it to empty; the row with two empty values shows
  // that these are passed over and LANG decides. 2052 is Simplified Chinese and 1033 US English,
  // which zh_TW also gets.
  const LocaleCase cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", 2052},
      {nullptr, nullptr, "zh_SG.UTF-8", 2052},
      {nullptr, "zh_Hans_CN.UTF-8", "en_US.UTF-8", 2052},
      {"en_GB.UTF-8", nullptr, "zh_CN.UTF-8", 1033},
      {"", "", "zh_CN.GBK", 2052},
      {nullptr, nullptr, "zh_TW.UTF-8", 1033},
      {nullptr, nullptr, "C", 1033},
      {nullptr, nullptr, nullptr, 1033},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // An empty optional keeps "was unset" apart from "was set to nothing".
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  for (const auto& c : cases) {
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    EXPECT_EQ(GetUserDefaultUILanguage(), c.expected) << (c.lang ? c.lang : "(none)");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST(Priority, ReportsWhatWasSetAndRestores) {
  DWORD oldClass = GetPriorityClass(GetCurrentProcess());
  int oldThread = GetThreadPriority(GetCurrentThread());
  EXPECT_EQ(oldClass, NORMAL_PRIORITY_CLASS);
  int nice = getpriority(PRIO_PROCESS, 0);
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS));
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), REALTIME_PRIORITY_CLASS);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
  // The realtime class is only remembered and reported: the process stays under the normal Linux
  // scheduler.
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), oldThread));
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), oldClass));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), nice);
}

}  // namespace
