/*
 * Checks which texts IsProfileElementName accepts as element names: a letter or underscore first,
 * then letters, digits, '-', '.' or '_'. Null and empty texts are refused. So are a leading digit,
 * hyphen or dot, and any blank, slash, markup, quote, bracket, '@' or '=' character.
 */
#include <gtest/gtest.h>

#include "store/profile_names.h"

TEST(ProfileNames, ElementNamesOnly) {
  struct {
    const char* text;
    bool valid;
  } rows[] = {
      {"profile", true},   {"Camera", true},     {"_x", true},        {"Motor0", true},
      {"a-b.c_d", true},   {"M\xFCller", true},  {"\xC4nderung", true},
      {nullptr, false},    {"", false},          {"0abc", false},     {"-a", false},
      {".a", false},       {"a b", false},       {"Motor/Steps", false}, {"*", false},
      {"a:b", false},      {"a<b", false},       {"a>b", false},      {"a&b", false},
      {"a\"b", false},     {"a'b", false},       {"a\tb", false},     {"..", false},
      {"a[1]", false},     {"@id", false},       {"a=b", false},
      // Windows-1252 bytes from 0x80 up: letters only, wherever they stand
      {"\xDF" "e", true},   {"Stra\xDF" "e", true}, {"\xC0\xD6\xD8\xF6\xF8\xFF", true},
      {"\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83", true},
      {"a\xD7" "b", false}, {"\xD7", false},       {"a\xF7" "b", false}, {"\x80" "uro", false},
      {"Euro\x80", false},  {"a\xA0" "b", false},   {"\xAB" "a\xBB", false}, {"a\xB7" "b", false},
      {"\xB7", false},      {"a\x85", false},       {"a\x99", false},     {"\xA9", false},
      {"\xB0", false},      {"\xB5", false},        {"\xAA", false},      {"\x81", false},
  };
  // Null is printed as "(null)", so the failure message never streams a null pointer.
  for (auto r : rows) EXPECT_EQ(IsProfileElementName(r.text), r.valid) << (r.text ? r.text : "(null)");
}
