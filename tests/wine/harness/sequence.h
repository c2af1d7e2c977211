// Recorded sequences compared with a table of what should have happened, as
// Wine's conformance tests compare message sequences: the result names the
// first row that differs, then lists both sequences whole.
//
//   EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X12.5000", "F10 G0 Y4.7500"}));
//
// A recorded row matches an expected one by RowMatches and is printed by
// DescribeRow; plain values compare with == and print as GoogleTest prints
// them, and the harness adds both for its own row types (capture requests,
// message boxes).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

template <typename T>
std::string DescribeRow(const T& row) {
  return ::testing::PrintToString(row);
}

template <typename Got, typename Want>
bool RowMatches(const Got& got, const Want& want) {
  return got == want;
}

template <typename Got, typename Want>
::testing::AssertionResult SameSequence(const std::vector<Got>& got, const std::vector<Want>& want) {
  size_t row = 0;
  while (row < got.size() && row < want.size() && RowMatches(got[row], want[row])) ++row;
  if (row == got.size() && row == want.size()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (row < got.size() && row < want.size())
    failure << "row " << row << " differs:\n    got      " << DescribeRow(got[row]) << "\n    expected "
            << DescribeRow(want[row]);
  else if (row < want.size())
    failure << "row " << row << " is missing: expected " << DescribeRow(want[row]);
  else
    failure << "row " << row << " was not expected: got " << DescribeRow(got[row]);
  failure << "\n  got " << got.size() << " rows:";
  for (const Got& g : got) failure << "\n    " << DescribeRow(g);
  failure << "\n  expected " << want.size() << " rows:";
  for (const Want& w : want) failure << "\n    " << DescribeRow(w);
  return failure;
}

// The expected rows written in place: SameSequence(lines, {"a", "b"}).
template <typename Got, typename Want>
::testing::AssertionResult SameSequence(const std::vector<Got>& got, std::initializer_list<Want> want) {
  return SameSequence(got, std::vector<Want>(want));
}
