// Friendly-code patterns: three bytes compared exactly, "?" in the pattern
// (and only there) matching any byte.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/travel_codes.h"

struct FcCase {
  const char* code;  // its first three bytes are the code
  const char* pattern;
  bool matches;
};

TEST(FriendlyCode, Matches) {
  const FcCase cases[] = {
      {"WRT", "WRT", true},  {"wrt", "WRT", false}, {"WRt", "WRT", false}, {"WRT", "WR?", true},
      {"WRS", "WR?", true},  {"WRX", "WR?", true},  {"WRT", "?RT", true},  {"XRT", "?RT", true},
      {"W?T", "WRT", false}, {"W?T", "W?T", true},  {"???", "WRT", false}, {"abc", "???", true},
      {"WRS", "WRT", false}, {"ART", "WRT", false}, {"WAT", "WRT", false}, {"WTB", "WRT", false},
      {"WRT", "WRTX", true}, {"WRT", "WRT?", true}, {"WR ", "WRT", false}, {"WRT", "WTB", false},
  };
  for (const FcCase& c : cases)
    EXPECT_EQ(FcMatches(reinterpret_cast<const uint8_t*>(c.code), c.pattern), c.matches)
        << c.code << " / " << c.pattern;
}

// The code is three bytes inside a record, with no terminator, and any byte
// value; only the three count.
TEST(FriendlyCode, ThreeBytesOfARecord) {
  const uint8_t record[] = {'W', 'R', 'T', 'X', 'Y'};
  EXPECT_TRUE(FcMatches(record, "WRT"));
  EXPECT_FALSE(FcMatches(record + 1, "WRT"));
  const uint8_t odd[] = {0, 255, '?'};
  EXPECT_TRUE(FcMatches(odd, "???"));
  EXPECT_FALSE(FcMatches(odd, "\x01??"));
  const char pattern[] = {'\xff', '?', '?', '\0'};
  const uint8_t high[] = {255, 1, 2};
  EXPECT_TRUE(FcMatches(high, pattern));
  EXPECT_FALSE(FcMatches(odd, pattern));
}

// Each listed state is found by its status, an unlisted one by its range,
// and every outcome kind has one row.
TEST(TravelStates, FoundByStatusAndRange) {
  for (int i = 0; i < kOutcomeCount; i++) {
    const TravelStateInfo& row = kOutcomes[i];
    if (row.kind == OUTCOME_STATE) {
      EXPECT_EQ(&TravelStateOf(row.status), &row) << row.name;
    }
  }
  struct Case {
    int16_t status;
    const char* name;
  };
  const Case cases[] = {
      {TS_NONE, "no wormhole request"},
      {TS_MISSED, "refused: waypoint not at a wormhole end"},
      {TS_NO_BASE, "refused: no starbase of its owner within 81 of the far end"},
      {TS_MOVED, "moved onto its owner's nearest starbase"},
      {TS_DRAG, "granted: travels, then moved onto its owner's nearest starbase"},
      {2, "another travel request"},
      {255, "another travel request"},
      {256, "unknown travel state"},
      {-4, "unknown travel state"},
  };
  for (const Case& c : cases) EXPECT_STREQ(TravelStateOf(c.status).name, c.name) << c.status;
  for (OutcomeKind kind :
       {OUTCOME_OTHER_REQUEST, OUTCOME_OTHER_STATE, OUTCOME_UNCHECKED, OUTCOME_UNANSWERED}) {
    int rows = 0;
    for (int i = 0; i < kOutcomeCount; i++) rows += kOutcomes[i].kind == kind;
    EXPECT_EQ(rows, 1) << kind;
  }
  EXPECT_STREQ(kUncheckedRequest.name, "not checked yet (Riftlane /b decides)");
  EXPECT_STREQ(kUnansweredRequest.name, "no outcome recorded this turn");
}

// The requests of the codes: travel by the third letter, scans by WRS, none
// for the code Riftlane sets or any other.
TEST(FriendlyCode, RequestsOfTheCodes) {
  struct Case {
    const char* code;
    int16_t travel;
    bool scan;
  };
  const Case cases[] = {
      {"WRT", TS_CONVENTIONAL, false}, {"WTB", TS_DRAG, false},    {"WRS", TS_NONE, true},
      {"WTN", TS_NONE, false},         {"wrt", TS_NONE, false},    {"abc", TS_NONE, false},
      {"XRT", TS_NONE, false},         {"WXT", TS_NONE, false},    {"WRX", TS_NONE, false},
      {"WTBX", TS_DRAG, false},        {"\xffRS", TS_NONE, false},
  };
  for (const Case& c : cases) {
    const uint8_t* code = reinterpret_cast<const uint8_t*>(c.code);
    EXPECT_EQ(TravelRequestOf(code), c.travel) << c.code;
    EXPECT_EQ(IsScanRequest(code), c.scan) << c.code;
  }
  for (int16_t status : {TS_DRAG, TS_CONVENTIONAL}) EXPECT_TRUE(IsTravelRequest(status)) << status;
  for (int16_t status : {TS_NONE, TS_SCAN, TS_BOHEMIAN_SCAN, TS_MISSED, TS_MOVED, int16_t{'S'}})
    EXPECT_FALSE(IsTravelRequest(status)) << status;
}
