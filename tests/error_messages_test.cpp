// The error table against the literal messages: every code with its text,
// the turn files' codes naming the file given, the composed text of a code
// outside the table, and the cut to the longest message.
#include <gtest/gtest.h>

#include <set>

#include "data/run_error.h"
#include "support/error_texts.h"

TEST(ErrorMessages, EveryCodeShowsItsLiteralText) {
  for (const auto& [code, text] : ErrorTexts()) {
    ASSERT_NE(FindError(static_cast<int16_t>(code)), nullptr) << code;
    EXPECT_EQ(ErrorMessage(static_cast<int16_t>(code), kAnyTurnFile), text) << code;
  }
}

// Nor does the table hold a code without a literal text, or one twice.
TEST(ErrorMessages, TableHoldsOnlyThePinnedCodesOnce) {
  std::set<int> seen;
  for (const ErrorEntry* e = ErrorTableBegin(); e != ErrorTableEnd(); e++) {
    EXPECT_TRUE(ErrorTexts().count(e->code)) << e->code << " " << e->name;
    EXPECT_TRUE(seen.insert(e->code).second) << e->code << " twice";
    EXPECT_EQ(e->name[0], 'E') << e->code;
    // A file named is the one its message names.
    if (e->file[0] != '\0') {
      EXPECT_NE(std::string(e->message).find(e->file), std::string::npos) << e->code;
    }
  }
  EXPECT_EQ(seen.size(), ErrorTexts().size());
  EXPECT_STREQ(FindError(E_NEEDS_UNAVAILABLE)->name, "E_NEEDS_UNAVAILABLE");
  EXPECT_STREQ(FindError(E_SHIP_OPEN)->file, "Ship.Hst");
}

TEST(ErrorMessages, ComposedAndSpecialCodes) {
  struct Case {
    int code;
    std::string file, message;
  };
  const Case cases[] = {
      {56, "Player3.TRN", "Error reading file 'Player3.TRN'."},
      {58, "Player11.TRN", "Error closing file 'Player11.TRN'."},
      {10, "Player3.TRN", "Error opening file 'Ship.Hst'."},  // a fixed file stays
      {5, "", "Error 5: This error is not documented."},
      {98, "", "Error 98: This error is not documented."},
      {300, "", "Error 300: This error is not documented."},
      {0, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorMessage(static_cast<int16_t>(c.code), c.file), c.message) << c.code;
  // A turn file name long enough to pass the longest message is cut there.
  std::string cut = ErrorMessage(E_TURN_READ, std::string(100, 'x'));
  EXPECT_EQ(cut.size(), kMaxErrorMessage);
  EXPECT_EQ(cut.substr(0, 20), "Error reading file '");
}
