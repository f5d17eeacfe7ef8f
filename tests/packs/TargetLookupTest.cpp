// The image lookups of the program- and target-keyed packs: every target triple with its rounding and CRC, the
// lookups by program code with their offsets, and refusals that leave the caller's buffer alone.
#include "../core/TestPackWriter.h"

#include "packs/ModelPacks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testpack;

namespace {

constexpr int kNotFound = -1;
constexpr bool R = true;   // rounded down to 64 KiB
constexpr bool W = false;  // whole

struct TargetCase {
  int target, kind, index;
  int code;  // kNotFound: no image for this triple
  bool rounded = false;
};

// One class's lookups in their own argument orders.
struct Lookups {
  std::function<int(int target, int kind, int index)> length;
  std::function<BOOL(int target, int kind, int index, BYTE** holder, int length, DWORD* crc)> copy;  // may be empty
};

// An image per program, of 200,000 + code bytes, its content told apart by the code.
size_t ImageSize(int code) { return 200000 + static_cast<size_t>(code); }
Bytes Image(int code) { return Pattern(ImageSize(code), static_cast<uint8_t>(code)); }

void Fill(CModelFileFwPack& pack, std::initializer_list<int> codes) {
  for (int code : codes) {
    Bytes image = Image(code);
    SSectionHeader h;
    h.length = static_cast<uint32_t>(image.size());
    ASSERT_TRUE(pack.SetSectionAt(pack.PositionOfCode(code), h, image.data(), static_cast<int>(image.size()))) << code;
  }
}

void CheckTriples(const Lookups& lookups, const std::vector<TargetCase>& cases) {
  for (const TargetCase& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target) + " kind " + std::to_string(c.kind) + " index " +
                 std::to_string(c.index));
    Bytes out(ImageSize(255) + 1, 0xAA);
    BYTE* holder = out.data();
    DWORD crc = 0x1234;
    if (c.code == kNotFound) {
      EXPECT_EQ(0, lookups.length(c.target, c.kind, c.index));
      if (lookups.copy) {
        EXPECT_FALSE(lookups.copy(c.target, c.kind, c.index, &holder, 16, &crc));
        EXPECT_EQ(0x1234u, crc);
        EXPECT_EQ(0xAA, out[0]);
      }
      continue;
    }
    Bytes image = Image(c.code);
    int expected = c.rounded ? 196608 : static_cast<int>(image.size());
    int length = lookups.length(c.target, c.kind, c.index);
    ASSERT_EQ(expected, length);
    if (!lookups.copy) continue;
    ASSERT_TRUE(lookups.copy(c.target, c.kind, c.index, &holder, length, &crc));
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + length, out.begin()));
    EXPECT_EQ(0xAA, out[static_cast<size_t>(length)]);
    EXPECT_EQ(ZCrc(image.data(), static_cast<size_t>(length)), crc);
    // A copy longer than the section, or of a negative length, is refused.
    crc = 0x1234;
    EXPECT_FALSE(lookups.copy(c.target, c.kind, c.index, &holder, static_cast<int>(image.size()) + 1, &crc));
    EXPECT_FALSE(lookups.copy(c.target, c.kind, c.index, &holder, -1, &crc));
    BYTE* none = nullptr;
    EXPECT_FALSE(lookups.copy(c.target, c.kind, c.index, &none, length, &crc));
    EXPECT_FALSE(lookups.copy(c.target, c.kind, c.index, nullptr, length, &crc));
    EXPECT_EQ(0x1234u, crc);
  }
}

TEST(TargetLookups, Ombrel) {
  COmbrelFileFwPack pack;
  Fill(pack, {2, 42, 104});
  Lookups l{[&](int t, int k, int i) { return pack.GetImageLengthForTarget(t, k, i); }, {}};
  CheckTriples(l, {{0x12, 1, 0, 42, R},
                   {0x12, 1, 9, 42, R},
                   {0x81, 1, 0, 104, R},
                   {0xF0, 0, 0, 2, W},
                   {0xF0, 0, 1, 2, W},
                   {0x12, 0, 0, kNotFound},
                   {0x81, 2, 0, kNotFound},
                   {0xF0, 1, 0, kNotFound},
                   {0xF8, 0, 0, kNotFound},
                   {0x84, 1, 0, kNotFound}});
}

TEST(TargetLookups, TorbelFal) {
  CTorbelFalFileFwPack pack;
  Fill(pack, {1, 3, 2, 176, 181, 4, 179});
  Lookups l{[&](int t, int k, int i) { return pack.GetImageLengthForTarget(t, k, i); },
            [&](int t, int k, int i, BYTE** h, int n, DWORD* c) { return pack.CopyImageForTarget(t, k, i, h, n, c); }};
  CheckTriples(l, {{0x84, 1, 0, 179, R},
                   {0x84, 1, 3, 179, R},
                   {0xF0, 0, 0, 2, W},
                   {0xF0, 0, 1, 2, W},
                   {0xF0, 2, 1, 181, W},
                   {0xF0, 2, 0, 176, W},
                   {0xF0, 2, 4, 176, W},
                   {0xF0, 1, 1, 3, R},
                   {0xF0, 1, 0, 1, R},
                   {0xF0, 3, 1, 3, R},
                   {0xF0, 9, 2, 1, R},
                   {0xF8, 0, 0, 4, W},
                   {0xF8, 1, 0, kNotFound},
                   {0x84, 0, 0, kNotFound},
                   {0xF1, 1, 0, kNotFound},
                   {0x12, 1, 0, kNotFound}});
}

TEST(TargetLookups, TorbelJut) {
  CTorbelJutFileFwPack pack(3);
  Fill(pack, {2, 40, 4, 5, 96, 97, 99, 98, 103, 104, 102, 107, 108, 109, 110, 111, 160});
  Lookups l{[&](int t, int k, int i) { return pack.GetImageLengthForTarget(t, k, i); },
            [&](int t, int k, int i, BYTE** h, int n, DWORD* c) { return pack.CopyImageForTarget(t, k, i, h, n, c); }};
  CheckTriples(l, {{0x10, 1, 0, 96, R},     {0x10, 1, 5, 96, R},     {0x11, 1, 0, 99, R},     {0x12, 1, 0, 98, R},
                   {0x12, 0, 1, 107, W},    {0x12, 0, 0, 107, W},    {0x16, 1, 0, 160, R},    {0x80, 1, 0, 102, R},
                   {0x81, 1, 0, 104, R},    {0x82, 1, 0, 103, R},    {0xA0, 1, 0, 97, R},     {0xC0, 1, 0, 110, R},
                   {0xC0, 0, 1, 111, W},    {0xF0, 0, 0, 2, W},      {0xF0, 0, 3, 2, W},      {0xF1, 1, 0, 5, R},
                   {0xF1, 1, 1, 40, R},     {0xF8, 0, 0, 4, W},      {0xF1, 1, 2, kNotFound}, {0xF1, 0, 0, kNotFound},
                   {0xF8, 1, 0, kNotFound}, {0xF0, 1, 0, kNotFound}, {0xF0, 2, 0, kNotFound}, {0xA1, 1, 0, kNotFound},
                   {0x80, 0, 1, kNotFound}, {0x13, 1, 0, kNotFound}, {0x16, 0, 0, kNotFound}});
}

TEST(TargetLookups, OlvanMubTakesTheTargetMinus16Last) {
  COlvanMubFileFwPack pack;
  Fill(pack, {2, 4, 5, 99, 100, 101, 102, 106, 184, 185, 187, 161, 162, 163});
  Lookups l{
      [&](int t, int k, int i) { return pack.GetImageLengthForTarget(k, i, t - 16); },
      [&](int t, int k, int i, BYTE** h, int n, DWORD* c) { return pack.CopyImageForTarget(k, i, h, n, c, t - 16); }};
  CheckTriples(l,
               {{0xF0, 0, 0, 2, W},      {0xF0, 0, 2, 2, W},      {0xF1, 1, 0, 5, R},           {0xF8, 0, 0, 4, W},
                {0x11, 1, 0, 99, R},     {0x13, 1, 0, 101, R},    {0x15, 1, 0, 100, R},         {0x17, 1, 0, 161, R},
                {0x1B, 1, 0, 162, R},    {0x1C, 1, 0, 163, R},    {0x80, 1, 0, 102, R},         {0x83, 1, 0, 106, R},
                {0x85, 1, 0, 184, R},    {0x86, 1, 3, 185, R},    {0x87, 1, 0, 187, R},         {0xF0, 1, 0, kNotFound},
                {0xF1, 1, 1, kNotFound}, {0xF1, 0, 0, kNotFound}, {0xF8, 1, 0, kNotFound},      {0x11, 0, 0, kNotFound},
                {0x83, 0, 0, kNotFound}, {0x86, 0, 0, kNotFound}, {0x10, 1, 0, kNotFound},      {0x12, 1, 0, kNotFound},
                {0x16, 1, 0, kNotFound}, {0x82, 1, 0, kNotFound}, {0xA0, 1, 0, kNotFound},      {0xC0, 1, 0, kNotFound},
                {15, 0, 0, kNotFound},   {249, 0, 0, kNotFound},  {0xF0 + 256, 0, 0, kNotFound}});
}

// Rounding at the block edges, and absent sections.
TEST(TargetLookups, FpgaImagesCountWhole64KiBBlocksOnly) {
  struct Case {
    size_t size;
    int rounded;
  } cases[] = {{65535, 0}, {65536, 65536}, {131071, 65536}, {200000, 196608}, {1, 0}};
  for (const Case& c : cases) {
    CTorbelJutFileFwPack pack(3);
    Bytes image = Pattern(c.size, 1);
    SSectionHeader h;
    h.length = static_cast<uint32_t>(c.size);
    ASSERT_TRUE(pack.SetSectionAt(pack.PositionOfCode(5), h, image.data(), static_cast<int>(c.size)));
    ASSERT_TRUE(pack.SetSectionAt(pack.PositionOfCode(2), h, image.data(), static_cast<int>(c.size)));
    EXPECT_EQ(c.rounded, pack.GetImageLengthForTarget(0xF1, 1, 0)) << c.size;
    EXPECT_EQ(static_cast<int>(c.size), pack.GetImageLengthForTarget(0xF0, 0, 0)) << c.size;
  }
  CTorbelJutFileFwPack empty(3);
  COlvanMubFileFwPack mub;
  CTorbelFalFileFwPack fal;
  Bytes out(8, 0xAA);
  BYTE* holder = out.data();
  DWORD crc = 7;
  EXPECT_EQ(0, empty.GetImageLengthForTarget(0xF0, 0, 0));
  EXPECT_FALSE(empty.CopyImageForTarget(0xF0, 0, 0, &holder, 0, &crc));
  EXPECT_EQ(0, mub.GetImageLengthForTarget(0, 0, 0xF0 - 16));
  EXPECT_FALSE(mub.CopyImageForTarget(0, 0, &holder, 0, &crc, 0xF0 - 16));
  EXPECT_EQ(0, fal.GetImageLengthForTarget(0xF0, 2, 0));
  EXPECT_FALSE(fal.CopyImageForTarget(0xF0, 2, 0, &holder, 0, &crc));
  EXPECT_EQ(7u, crc);
  EXPECT_EQ(0xAA, out[0]);
}

// A header with versions, for the version lookups.
void Put(CModelFileFwPack& pack, int code, size_t size, BYTE hardware, WORD major, WORD minor) {
  Bytes image = Pattern(size, static_cast<uint8_t>(code));
  SSectionHeader h;
  h.length = static_cast<uint32_t>(size);
  h.hardware = hardware;
  h.versionMajor = major;
  h.versionMinor = minor;
  ASSERT_TRUE(pack.SetSectionAt(pack.PositionOfCode(code), h, image.data(), static_cast<int>(size)));
}

struct CodeCase {
  int code;
  bool present = false;  // false: a program of the class without its section; the code is no program otherwise
  bool held = true;
};

// The by-code lookups of one class: length, copy, version, in the class's argument orders.
struct CodeLookups {
  std::function<int(int code)> length;
  std::function<BOOL(int code, BYTE** holder, int length)> copy;
  std::function<BOOL(int code, BYTE* hw, WORD* major, WORD* minor)> version;
};

void CheckCodes(const CodeLookups& l, const std::vector<CodeCase>& cases) {
  for (const CodeCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    Bytes out(512, 0xAA);
    BYTE* holder = out.data();
    BYTE hw = 0xEE;
    WORD major = 0xEEEE, minor = 0xEEEE;
    if (c.present) {
      EXPECT_EQ(20 + c.code, l.length(c.code));
      ASSERT_TRUE(l.copy(c.code, &holder, 20));
      Bytes image = Pattern(20, static_cast<uint8_t>(c.code));
      EXPECT_TRUE(std::equal(image.begin(), image.end(), out.begin()));
      EXPECT_EQ(0xAA, out[20]);
      EXPECT_FALSE(l.copy(c.code, &holder, 21 + c.code));
      EXPECT_FALSE(l.copy(c.code, &holder, -1));
      BYTE* none = nullptr;
      EXPECT_FALSE(l.copy(c.code, &none, 20));
      EXPECT_FALSE(l.copy(c.code, nullptr, 20));
      ASSERT_TRUE(l.version(c.code, &hw, &major, &minor));
      EXPECT_EQ(c.code, hw);
      EXPECT_EQ(3, major);
      EXPECT_EQ(c.code + 1, minor);
      EXPECT_FALSE(l.version(c.code, nullptr, &major, &minor));
      EXPECT_FALSE(l.version(c.code, &hw, nullptr, &minor));
      EXPECT_FALSE(l.version(c.code, &hw, &major, nullptr));
      continue;
    }
    EXPECT_EQ(0, l.length(c.code));
    EXPECT_FALSE(l.copy(c.code, &holder, 0));
    EXPECT_EQ(0xAA, out[0]);
    EXPECT_EQ(c.held, l.version(c.code, &hw, &major, &minor) != FALSE);
    if (c.held) {
      EXPECT_EQ(0, hw);
      EXPECT_EQ(0, major);
    } else {
      EXPECT_EQ(0xEE, hw);
    }
  }
}

// Presents the listed codes with 20 + code bytes, hardware byte = code, version 3.(code + 1).
void PutCodes(CModelFileFwPack& pack, std::initializer_list<int> codes) {
  for (int code : codes)
    Put(pack, code, 20 + static_cast<size_t>(code), static_cast<BYTE>(code), 3, static_cast<WORD>(code + 1));
}

TEST(SectionLookups, ProgramKeyedPacksTakeTheProgramCode) {
  CVossaSotFileFwPack sot;
  PutCodes(sot, {2, 182});
  CheckCodes({[&](int c) { return sot.GetSectionLength(static_cast<BYTE>(c)); },
              [&](int c, BYTE** h, int n) { return sot.CopySectionData(static_cast<BYTE>(c), h, n); },
              [&](int c, BYTE* hw, WORD* a, WORD* b) { return sot.GetSectionVersion(static_cast<BYTE>(c), hw, a, b); }},
             {{2, true}, {182, true}, {1, false}, {176, false}, {177, false, false}, {0, false, false}});
  // SetSection stores under a program of the map only.
  Bytes data(4, 1);
  SSectionHeader h;
  h.length = 4;
  EXPECT_FALSE(sot.SetSection(177, h, data.data(), 4));
  EXPECT_FALSE(sot.SetSection(4, h, data.data(), 3));
  EXPECT_FALSE(sot.SetSection(4, h, nullptr, 4));
  ASSERT_TRUE(sot.SetSection(4, h, data.data(), 4));
  EXPECT_EQ(4, sot.GetSectionLength(4));
  EXPECT_EQ(4, sot.SectionLength(5));

  COmbrelFileFwPack ombrel;
  PutCodes(ombrel, {42});
  CheckCodes(
      {[&](int c) { return ombrel.GetSectionLength(static_cast<BYTE>(c)); },
       [&](int c, BYTE** h, int n) { return ombrel.CopySectionData(static_cast<BYTE>(c), h, n); },
       [&](int c, BYTE* hw, WORD* a, WORD* b) { return ombrel.GetSectionVersion(static_cast<BYTE>(c), hw, a, b); }},
      {{42, true}, {104, false}, {2, false}, {1, false, false}});
}

TEST(SectionLookups, TorbelJutLengthTakesTheCodeMinus2) {
  CTorbelJutFileFwPack pack(3);
  PutCodes(pack, {2, 40, 160});
  // Code 1 (no program of the class) is refused like any other code outside the table.
  CheckCodes(
      {[&](int c) { return pack.GetSectionLength(c - 2); },
       [&](int c, BYTE** h, int n) { return pack.CopySectionData(static_cast<BYTE>(c), h, n); },
       [&](int c, BYTE* hw, WORD* a, WORD* b) { return pack.GetSectionVersion(static_cast<BYTE>(c), hw, a, b); }},
      {{2, true},
       {40, true},
       {160, true},
       {4, false},
       {109, false},
       {1, false, false},
       {3, false, false},
       {0, false, false},
       {161, false, false},
       {255, false, false}});
  for (int index : {-1, -2, 159, 200, 1 << 20}) EXPECT_EQ(0, pack.GetSectionLength(index)) << index;
}

TEST(SectionLookups, OlvanMubLengthTakesTheCodeMinus2) {
  COlvanMubFileFwPack pack;
  PutCodes(pack, {2, 5, 187});
  CheckCodes(
      {[&](int c) { return pack.GetSectionLength(c - 2); },
       [&](int c, BYTE** h, int n) { return pack.CopySectionData(static_cast<BYTE>(c), h, n); },
       [&](int c, BYTE* hw, WORD* a, WORD* b) { return pack.GetSectionVersion(static_cast<BYTE>(c), hw, a, b); }},
      {{2, true},
       {5, true},
       {187, true},
       {4, false},
       {163, false},
       {1, false, false},
       {3, false, false},
       {186, false, false}});
  for (int index : {-1, 186, 300}) EXPECT_EQ(0, pack.GetSectionLength(index)) << index;
}

// A section that a later file lacks reports no version of the earlier file.
TEST(SectionLookups, AbsentSectionGivesZeroVersion) {
  TempDir dir;
  Section arm{.type = 4, .image = Pattern(10, 1), .major = 5, .hardware = 9};
  WriteFileBytes(dir.Fs("a.fw"), Writer(4, 3).Add(arm).Finish());
  WriteFileBytes(dir.Fs("b.fw"), Writer(4, 3).Add(6, Pattern(10, 2)).Finish());
  CTorbelJutFileFwPack pack(3);
  BYTE hw = 0;
  WORD major = 0, minor = 0;
  ASSERT_TRUE(pack.Load(dir.Sys("a.fw").c_str()));
  ASSERT_TRUE(pack.GetSectionVersion(2, &hw, &major, &minor));
  EXPECT_EQ(9, hw);
  EXPECT_EQ(5, major);
  ASSERT_TRUE(pack.Load(dir.Sys("b.fw").c_str()));
  ASSERT_TRUE(pack.GetSectionVersion(2, &hw, &major, &minor));
  EXPECT_EQ(0, hw);
  EXPECT_EQ(0, major);
  EXPECT_EQ(10, pack.GetSectionLength(2));
}

}  // namespace
