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
  };
  for (auto r : rows) EXPECT_EQ(IsProfileElementName(r.text), r.valid) << (r.text ? r.text : "(null)");
}
