#include <gtest/gtest.h>

#include "plugin/com_error_text.h"

TEST(ComErrorText, MeaningWithoutSystemText) {
  struct {
    uint32_t code;
    const char* meaning;
  } rows[] = {
      {0x80040203u, "IDispatch error #3"},
      {0x80040201u, "IDispatch error #1"},
      {0x8004FFFFu, "IDispatch error #65023"},
      {0x80040200u, "Unknown error 0x80040200"},
      {0x80050000u, "Unknown error 0x80050000"},
      {0x80020009u, "Unknown error 0x80020009"},
      {0x00000001u, "Unknown error 0x1"},
  };
  for (auto r : rows) {
    EXPECT_EQ(ComErrorMeaning(r.code, nullptr), r.meaning) << std::hex << r.code;
    EXPECT_EQ(ComErrorMeaning(r.code, ""), r.meaning) << std::hex << r.code;
  }
}

TEST(ComErrorText, SystemTextLosesOneTrailingLineBreak) {
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "Unspecified error\r\n"), "Unspecified error");
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "Unspecified error\n"), "Unspecified error");
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "Two\r\n\r\n"), "Two\r\n");
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "None"), "None");
}

TEST(ComErrorText, FourLinesInOrder) {
  auto lines = ComErrorLines(0x80020009u, "Exception occurred.\r\n", "Velk4", nullptr);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "\tCode = 80020009");
  EXPECT_EQ(lines[1], "\tCode meaning = Exception occurred.");
  EXPECT_EQ(lines[2], "\tSource = Velk4");
  EXPECT_EQ(lines[3], "\tDescription = (null)");
  EXPECT_EQ(ComErrorLines(0x12u, nullptr, nullptr, "d")[0], "\tCode = 00000012");
}

TEST(ComErrorText, DebugLinesAreCutTo1023) {
  EXPECT_EQ(CutDebugLine(std::string(1023, 'a')).size(), 1023u);
  EXPECT_EQ(CutDebugLine(std::string(1024, 'a')).size(), 1023u);
  EXPECT_EQ(CutDebugLine(std::string(5000, 'a')).size(), 1023u);
  EXPECT_EQ(CutDebugLine("short"), "short");
}
