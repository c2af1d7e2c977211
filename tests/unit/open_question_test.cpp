// The hold a question of the plug-in keeps while its box is open: open from
// the first hold to the last one's end, questions nested or one after another.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "camera/open_question.h"

namespace {

// A step takes a hold (true) or lets the newest go (false); after it the
// question is open or not.
struct Step {
  bool take;
  bool openAfter;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

const Scenario scenarios[] = {
    {"one question", {{true, true}, {false, false}}},
    {"one after another", {{true, true}, {false, false}, {true, true}, {false, false}}},
    {"an inner question's end leaves the outer one open", {{true, true}, {true, true}, {false, true}, {false, false}}},
};

TEST(OpenQuestion, OpenFromTheFirstHoldToTheLastOnesEnd) {
  EXPECT_FALSE(QuestionOpen()) << "none before the first";
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    std::vector<std::unique_ptr<OpenQuestion>> holds;
    for (size_t i = 0; i < s.steps.size(); ++i) {
      if (s.steps[i].take)
        holds.push_back(std::make_unique<OpenQuestion>());
      else
        holds.pop_back();
      EXPECT_EQ(QuestionOpen(), s.steps[i].openAfter) << "step " << i + 1;
    }
    EXPECT_FALSE(QuestionOpen());
  }
}

}  // namespace
