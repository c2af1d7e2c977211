/*
 * Tests how a COM error code and its optional system message become readable text. ComErrorMeaning
 * prefers the system text, trimmed of one trailing line break, and falls back to naming the code.
 * ComErrorLines builds the four tab-indented report lines. DebugLine turns one text into a single
 * break-terminated line of bounded length. HresultFromDispatchWCode turns a dispatch wCode into a
 * code that the meaning tests can read back.
 */
#include <gtest/gtest.h>

#include "framework/com_codes.h"
#include "host/com_error_text.h"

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
  // A null or empty system text must give the same fallback. Only codes from 0x80040201 to
  // 0x8004FFFF are named by their offset from 0x80040200, so 0x80040203 gives "#3". The base
  // 0x80040200 itself and codes outside that range are printed as unpadded hex.
  for (auto r : rows) {
    EXPECT_EQ(ComErrorMeaning(r.code, nullptr), r.meaning) << std::hex << r.code;
    EXPECT_EQ(ComErrorMeaning(r.code, ""), r.meaning) << std::hex << r.code;
  }
}

TEST(ComErrorText, SystemTextLosesOneTrailingLineBreak) {
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "Unspecified error\r\n"), "Unspecified error");
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "Unspecified error\n"), "Unspecified error");
  // Only one trailing break is removed; a second one stays in the text.
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "Two\r\n\r\n"), "Two\r\n");
  EXPECT_EQ(ComErrorMeaning(0x80004005u, "None"), "None");
}

TEST(ComErrorText, FourLinesInOrder) {
  auto lines = ComErrorLines(0x80020009u, "Exception occurred.\r\n", "Velk4", nullptr);
  ASSERT_EQ(lines.size(), 4u);
  // The code is printed as eight zero-padded hex digits, as the 0x12 check below confirms.
  EXPECT_EQ(lines[0], "\tCode = 80020009");
  EXPECT_EQ(lines[1], "\tCode meaning = Exception occurred.");
  EXPECT_EQ(lines[2], "\tSource = Velk4");
  // A null description is printed as "(null)".
  EXPECT_EQ(lines[3], "\tDescription = (null)");
  EXPECT_EQ(ComErrorLines(0x12u, nullptr, nullptr, "d")[0], "\tCode = 00000012");
}

// Each line ends with its break, even when its text is cut to fit.
TEST(ComErrorText, DebugLinesKeepTheirBreak) {
  struct {
    size_t textLength, lineLength;
  } rows[] = {{0, 1}, {5, 6}, {1021, 1022}, {1022, 1023}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
  for (auto r : rows) {
    std::string line = DebugLine(std::string(r.textLength, 'a'));
    EXPECT_EQ(line.size(), r.lineLength) << r.textLength;
    EXPECT_EQ(line.back(), '\n') << r.textLength;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << r.textLength;
  }
  EXPECT_EQ(DebugLine("\tCode = 80040203"), "\tCode = 80040203\n");
}

// A dispatch exception with only a wCode: 0x80040200 + wCode, within the
// 16-bit code field of FACILITY_ITF; its meaning line names the number.
TEST(ComErrorText, CodeFromDispatchWCode) {
  struct {
    uint16_t wCode;
    uint32_t code;
    const char* meaning;
  } rows[] = {
      {1, 0x80040201u, "IDispatch error #1"},
      {3, 0x80040203u, "IDispatch error #3"},
      {0x1234, 0x80041434u, "IDispatch error #4660"},
      {0xFDFF, 0x8004FFFFu, "IDispatch error #65023"},
      {0xFE00, 0x8004FFFFu, "IDispatch error #65023"},
      {0xFFFF, 0x8004FFFFu, "IDispatch error #65023"},
  };
  for (auto r : rows) {
    // wCode 0x1234 gives 0x80040200 + 0x1234 = 0x80041434, read back as "#4660". Values from
    // 0xFDFF up all clamp to 0x8004FFFF.
    uint32_t code = HresultFromDispatchWCode(r.wCode);
    EXPECT_EQ(code, r.code) << r.wCode;
    EXPECT_EQ(code >> 16, 0x8004u) << "severity and facility stay " << r.wCode;
    EXPECT_EQ(ComErrorMeaning(code, nullptr), r.meaning) << r.wCode;
  }
}
