// CString members and the type-checked formatter.
#include "mfc/CString.h"

#include <gtest/gtest.h>

// Compares CString results with literal texts, first for Format and then for the members that cut,
// search, replace and lend the buffer.
TEST(CStringFormat, RendersTheSpecifiersTheSystemUses) {
  struct Case {
    const wchar_t* fmt;
    std::wstring expected;
    CString actual;
  };
  CString s;
  s.Format(L"%d.%02d", 3, 7);
  EXPECT_EQ(s, L"3.07");
  s.Format(L"%.2d|%4d|%03d|%u", 5, 42, 7, 4000000000u);
  EXPECT_EQ(s, L"05|  42|007|4000000000");
  // The double nearest 1.005 lies just below it and gives 1.00; 2.25 is an exact tie, which goes
  // to the even digit, 2.2.
  s.Format(L"%.2f %.1f %%", 1.005, 2.25);
  EXPECT_EQ(s, L"1.00 2.2 %");
  s.Format(L"%s:%s\t[%d]", L"a", CString(L"中文"), -1);
  EXPECT_EQ(s, L"a:中文\t[-1]");
  s.Format(L"%X %08x", 0xE0830000u, 255);
  EXPECT_EQ(s, L"E0830000 000000ff");
}

TEST(CStringFormat, SurvivesTemplatesThatDoNotMatchTheirArguments) {
  CString s;
  s.Format(L"%s and %s and %s", L"one");  // too few
  EXPECT_EQ(s, L"one and  and ");
  // Each value prints by its own kind, whatever letter the template has.
  s.Format(L"%d is %s", L"text", 5);  // swapped kinds
  EXPECT_EQ(s, L"text is 5");
  s.Format(L"%n%s%n", L"x", L"y", L"z");  // %n writes nothing
  EXPECT_EQ(s, L"y");
  // A star takes an argument first: 3 is the width for 1, and 2 the precision that cuts "abcdef"
  // to "ab".
  s.Format(L"%*d|%.*s|%", 3, 1, 2, L"abcdef");  // star widths, trailing %
  EXPECT_EQ(s, L"  1|ab|%");
  // The width is capped, so a huge one yields 400 characters.
  s.Format(L"%999999999999d", 1);
  EXPECT_EQ(s.GetLength(), 400);
  s.Format(L"%q%y", 1);
  EXPECT_EQ(s, L"%q%y");
}

TEST(CStringMembers, CutSearchAndReplace) {
  CString p(L"C:\\prog\\Panflash.exe");
  int cut = p.ReverseFind(L'\\');
  EXPECT_EQ(p.Left(cut + 1), L"C:\\prog\\");
  EXPECT_EQ(p.Mid(cut + 1), L"Panflash.exe");
  EXPECT_EQ(p.Right(3), L"exe");
  EXPECT_EQ(p.Mid(100), L"");
  EXPECT_EQ(p.Left(-1), L"");
  CString q = p;
  EXPECT_EQ(q.Replace(L'\\', L'-'), 2);
  EXPECT_EQ(q.MakeLower(), L"c:-prog-panflash.exe");
  CString v(L"1.00.2");
  EXPECT_EQ(v.Replace(L".00", L".0"), 1);
  EXPECT_EQ(v, L"1.0.2");
  CString t(L"  a b ;;");
  t.TrimRight(L';');
  EXPECT_EQ(t.Trim(), L"a b");
  EXPECT_EQ(t.Remove(L' '), 1);
  EXPECT_EQ(CString(L"x(1)").Find(L"("), 1);
  EXPECT_EQ(CString(L"abc").Find(L'z'), -1);
}

TEST(CStringMembers, BufferRoundTrip) {
  CString s;
  wchar_t* b = s.GetBuffer(10);
  wcscpy(b, L"abc");
  // Finds the new length by the terminator, so "abc" has length 3, not 10.
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"abc");
  EXPECT_EQ(CString("中文").ToUtf8(), "中文");
}
