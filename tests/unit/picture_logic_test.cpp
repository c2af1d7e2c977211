#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "camera/picture_logic.h"

// The name offered in the Save As dialog, from the local time; fields out of
// range give no name at all.
TEST(PictureLogic, FileNameFromTheLocalTime) {
  struct Row {
    int year, month, day, hour, minute, second;
    const char* name;  // nullptr: refused
  } rows[] = {
      {2026, 12, 13, 3, 9, 46, "webcam-20261213-030946.png"},
      {2001, 1, 1, 0, 0, 0, "webcam-20010101-000000.png"},
      {9999, 12, 31, 23, 59, 59, "webcam-99991231-235959.png"},
      {2026, 0, 13, 3, 9, 46, nullptr},
      {2026, 13, 13, 3, 9, 46, nullptr},
      {2026, 12, 32, 3, 9, 46, nullptr},
      {2026, 12, 13, 24, 9, 46, nullptr},
      {2026, 12, 13, 3, 60, 46, nullptr},
      {2026, 12, 13, 3, 9, 60, nullptr},
      {10000, 1, 1, 0, 0, 0, nullptr},
      {-1, 1, 1, 0, 0, 0, nullptr},
  };
  for (const Row& r : rows) {
    char name[PicturePathSize];
    memset(name, 'x', sizeof name);
    bool made = FormatPictureFileName(name, r.year, r.month, r.day, r.hour, r.minute, r.second);
    EXPECT_EQ(made, r.name != nullptr) << r.year << "-" << r.month << "-" << r.day;
    EXPECT_STREQ(name, r.name ? r.name : "");
  }
}

// The folder the next Save As dialog opens in.
TEST(PictureLogic, FolderOfASavedPath) {
  struct Row {
    const char* path;
    const char* folder;
  } rows[] = {
      {"C:\\pictures\\webcam-1.png", "C:\\pictures"},
      {"C:\\a\\b\\c.png", "C:\\a\\b"},
      {"C:\\a.png", "C:\\"},
      {"\\\\server\\share\\a.png", "\\\\server\\share"},
      {"Z:/tmp/a.png", "Z:/tmp"},
      {"\\a.png", "\\"},
      {"a.png", ""},
      {"", ""},
  };
  for (const Row& r : rows) {
    char folder[PicturePathSize];
    FolderOfPath(folder, r.path);
    EXPECT_STREQ(folder, r.folder) << r.path;
  }
}

// Description, NUL, pattern, NUL, NUL; a description too long for the
// buffer gives an empty filter rather than a cut one.
TEST(PictureLogic, SaveAsFilterWithItsNuls) {
  char filter[PictureFilterSize];
  ASSERT_TRUE(BuildPictureFilter(filter, "PNG (*.png)"));
  const char expected[] = "PNG (*.png)\0*.png\0";  // and the literal's own NUL
  EXPECT_EQ(0, memcmp(filter, expected, sizeof expected));

  std::string longest(PictureFilterSize - 1 - 6 - 1, 'd');  // NUL, "*.png", NUL, NUL: exactly fits
  ASSERT_TRUE(BuildPictureFilter(filter, longest.c_str()));
  EXPECT_EQ(std::string(filter), longest);
  EXPECT_STREQ(filter + longest.size() + 1, "*.png");
  EXPECT_EQ(filter[PictureFilterSize - 1], '\0');

  std::string tooLong = longest + "d";
  EXPECT_FALSE(BuildPictureFilter(filter, tooLong.c_str()));
  EXPECT_EQ(filter[0], '\0');
  EXPECT_EQ(filter[1], '\0');
}

// The temporary file sits in the target's folder; a folder so long that the
// name would not fit a path is refused, never cut.
TEST(PictureLogic, TemporaryNameInTheSameFolder) {
  char name[PicturePathSize];
  ASSERT_TRUE(FormatTemporaryName(name, "C:\\pictures", 1234, 7));
  EXPECT_STREQ(name, "C:\\pictures\\~webcam-1234-7.tmp");
  ASSERT_TRUE(FormatTemporaryName(name, "C:\\", 1, 65535));
  EXPECT_STREQ(name, "C:\\~webcam-1-65535.tmp");
  ASSERT_TRUE(FormatTemporaryName(name, "Z:/tmp/", 4294967295u, 0));
  EXPECT_STREQ(name, "Z:/tmp/~webcam-4294967295-0.tmp");

  // "\~webcam-1234-7.tmp" is 19 characters: a folder of 240 fits a path
  // (259 characters and the NUL), one of 241 does not.
  std::string folder = "C:\\" + std::string(240 - 3, 'f');
  ASSERT_TRUE(FormatTemporaryName(name, folder.c_str(), 1234, 7));
  EXPECT_EQ(strlen(name), PicturePathSize - 1);
  folder += "f";
  EXPECT_FALSE(FormatTemporaryName(name, folder.c_str(), 1234, 7));
  EXPECT_STREQ(name, "");
}

// What was not done, then the system's reason without its line break.
TEST(PictureLogic, FailureTextNamesWhatAndWhy) {
  struct Row {
    const char* reason;
    const char* text;
  } rows[] = {
      {"Access denied.\r\n", "The picture was not saved.\nAccess denied."},
      {"Path not found. \r\n\r\n", "The picture was not saved.\nPath not found."},
      {"no line break", "The picture was not saved.\nno line break"},
      {"", "The picture was not saved."},
      {"\r\n", "The picture was not saved."},
  };
  for (const Row& r : rows) {
    char text[PictureMessageSize];
    ComposeFailureText(text, "The picture was not saved.", r.reason);
    EXPECT_STREQ(text, r.text);
  }
  // A reason longer than the box's buffer is cut at its end, still ending in a NUL.
  std::string huge(3 * PictureMessageSize, 'r');
  char text[PictureMessageSize];
  ComposeFailureText(text, "Not saved.", huge.c_str());
  EXPECT_EQ(strlen(text), PictureMessageSize - 1);
  EXPECT_EQ(std::string(text, 11), "Not saved.\n");
}
