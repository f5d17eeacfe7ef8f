// Texts cut to a width end with the ellipsis and never split a character (headless measure: 7 px ASCII, 13 px other).
#include "display/Draw.h"

#include <gtest/gtest.h>

namespace {

TEST(FitText, FitsAsItIsOrEndsWithTheMarkWithinTheRoom) {
  const struct {
    const wchar_t* text;
    int room;
    const wchar_t* shown;
  } cases[] = {
      {L"abcdefghij", 70, L"abcdefghij"},            // exactly fits
      {L"abcdefghij", 69, L"abcdefgh\u2026"},        // 8 * 7 + 13 = 69
      {L"abcdefghij", 19, L"\u2026"},                // only the mark
      {L"\u5347\u7ea7\u72b6\u6001", 40, L"\u5347\u7ea7\u2026"},  // 2 * 13 + 13 = 39
      {L"", 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.room);
    EXPECT_EQ(pf::display::FitText(c.text, c.room), c.shown);
  }
  // A character outside the basic plane (two UTF-16 units here only on 2-byte wchar_t) is never cut in half.
  const std::wstring pair = std::wstring(L"ab") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"cd";
  const std::wstring cut = pf::display::FitText(pair, 40);
  ASSERT_GE(cut.size(), 1u);
  EXPECT_FALSE(cut.size() >= 2 && cut[cut.size() - 2] >= 0xD800 && cut[cut.size() - 2] < 0xDC00);
}

}  // namespace
