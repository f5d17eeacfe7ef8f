// Target records keep their packed layout and bounded text fields.
#include "core/TargetRecord.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TargetRecord, ArraysHaveTheFixedStride) {
  std::vector<STargetRecord> records(255);
  auto* base = reinterpret_cast<const uint8_t*>(records.data());
  records[7].status = TS_PARTLYFAILED;
  EXPECT_EQ(255 * 526, reinterpret_cast<const uint8_t*>(records.data() + 255) - base);
  EXPECT_EQ(TS_PARTLYFAILED, base[7 * 526 + 6]);
}

TEST(TargetRecord, TextFieldsAreCutAndTerminated) {
  STargetRecord r{};
  SetField(r.fromText, CString(std::wstring(80, L'版')));
  EXPECT_EQ(49, GetField(r.fromText).GetLength());
  SetField(r.toText, L"V1.2.3");
  EXPECT_EQ(CString(L"V1.2.3"), GetField(r.toText));
}

TEST(TargetRecord, OnlyConfirmedAndStoredCountAsSuccess) {
  for (uint16_t status = 0; status <= 16; ++status)
    EXPECT_EQ(status == 1 || status == 12, IsSuccessStatus(status)) << status;
}
