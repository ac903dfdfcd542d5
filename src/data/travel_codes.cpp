// The friendly-code and travel-state tables.
#include "data/travel_codes.h"

#include <string_view>

#include "data/joined_text.h"
#include "data/layouts.h"

static_assert(kScanReach == static_cast<int>(kScanReach) &&
                  kBaseReach == static_cast<int>(kBaseReach),
              "the words quote the reaches as whole numbers");
static constexpr auto kScanMeaning =
    Join("scan the wormholes within ", Decimal<static_cast<int>(kScanReach)>(),
         " of the waypoint (a Bohemian scan for hull type ", Decimal<kBohemianHull>(), ")");
static constexpr auto kNoBaseName =
    Join("refused: no starbase of its owner within ", Decimal<static_cast<int>(kBaseReach)>(),
         " of the far end");

static constexpr char kGranted[] = "WRT", kRefused[] = "WTN";

const FriendlyCodeInfo kFriendlyCodes[] = {
    {kGranted, FC_TRAVEL, TS_CONVENTIONAL,
     "travel through the wormhole at the waypoint; the ship stays where it comes out"},
    {"WTB", FC_TRAVEL, TS_DRAG,
     "travel through the wormhole at the waypoint, then be moved onto the owner's nearest "
     "starbase"},
    {"WRS", FC_SCAN, TS_SCAN, kScanMeaning.c_str()},
    {kRefused, FC_REFUSED, TS_NONE, "set by Riftlane: wormhole travel refused this turn"},
};
const int kFriendlyCodeCount = sizeof kFriendlyCodes / sizeof kFriendlyCodes[0];

const uint8_t* const kGrantedCode = reinterpret_cast<const uint8_t*>(kGranted);
const uint8_t* const kRefusedCode = reinterpret_cast<const uint8_t*>(kRefused);

bool FcMatches(const uint8_t* code, const char* pattern) {
  for (int k = 0; k < 3; k++)
    if (pattern[k] != '?' && code[k] != static_cast<uint8_t>(pattern[k])) return false;
  return true;
}

int16_t TravelRequestOf(const uint8_t* code) {
  for (const FriendlyCodeInfo& fc : kFriendlyCodes)
    if (fc.use == FC_TRAVEL && FcMatches(code, fc.code)) return fc.request;
  return TS_NONE;
}

bool IsTravelRequest(int16_t status) {
  for (const FriendlyCodeInfo& fc : kFriendlyCodes)
    if (fc.use == FC_TRAVEL && fc.request == status) return true;
  return false;
}

bool IsScanRequest(const uint8_t* code) {
  for (const FriendlyCodeInfo& fc : kFriendlyCodes)
    if (fc.use == FC_SCAN && FcMatches(code, fc.code)) return true;
  return false;
}

// The colours tell the outcomes apart at a glance and stay the same on
// every map: greens granted, blues scans, orange and red refused, purple
// stuck, greys undecided.
constexpr TravelStateInfo kOutcomes[] = {
    {TS_NONE, "no wormhole request", "", 0, false, "#bdbdbd"},
    {TS_SCAN, "asks for a wormhole scan", " flew, ", 5, false, "#4fa3e0"},
    {TS_BOHEMIAN_SCAN, "asks for a Bohemian wormhole scan", " flew, ", 5, false, "#1f3f9e"},
    {TS_DRAG, "granted: travels, then moved onto its owner's nearest starbase", " flew, ", 5, false,
     "#1b9e3e"},
    {TS_CONVENTIONAL, "granted: conventional wormhole travel", " flew, ", 5, false, "#8fd14f"},
    {0, "another travel request", " flew, ", 5, false, "#b8e186", OUTCOME_OTHER_REQUEST},
    {TS_MISSED, "refused: waypoint not at a wormhole end", " misses, ", 1, true, "#ff8c1a"},
    {TS_NO_BASE, kNoBaseName.c_str(), " cheats, ", 2, true, "#d7191c"},
    {TS_STUCK, "stuck: did not come out at the far end", " got stuck, ", 3, true, "#8e44ad"},
    {TS_MOVED, "moved onto its owner's nearest starbase", " moved, ", 4, true, "#00665e"},
    // An unlisted value outside 1 to 255 is an event of its race, as the
    // report has always counted it.
    {0, "unknown travel state", " flew, ", 0, true, "#8c510a", OUTCOME_OTHER_STATE},
    {0, "not checked yet (Riftlane /b decides)", "", 0, false, "#ffe34d", OUTCOME_UNCHECKED},
    {0, "no outcome recorded this turn", "", 0, false, "#5a5a5a", OUTCOME_UNANSWERED},
};
const int kOutcomeCount = sizeof kOutcomes / sizeof kOutcomes[0];
static constexpr bool LogWordsFit() {
  for (const TravelStateInfo& outcome : kOutcomes)
    if (std::string_view(outcome.log_word).size() > kLongestLogWord) return false;
  return true;
}
static_assert(LogWordsFit(), "a log word longer than kLongestLogWord");

static constexpr const TravelStateInfo& OutcomeOfKind(OutcomeKind kind) {
  for (const TravelStateInfo& outcome : kOutcomes)
    if (outcome.kind == kind) return outcome;
  throw "an outcome kind without its row";  // fails the build where it is constant
}

constinit const TravelStateInfo& kUncheckedRequest = OutcomeOfKind(OUTCOME_UNCHECKED);
constinit const TravelStateInfo& kUnansweredRequest = OutcomeOfKind(OUTCOME_UNANSWERED);

const TravelStateInfo& TravelStateOf(int16_t status) {
  for (const TravelStateInfo& s : kOutcomes)
    if (s.kind == OUTCOME_STATE && s.status == status) return s;
  return OutcomeOfKind(status >= 1 && status <= 255 ? OUTCOME_OTHER_REQUEST : OUTCOME_OTHER_STATE);
}

static const char* const kHeadings[kReportCategories + 1] = {
    "",
    "Ships that missed their holes: ",
    "Ships disabled (no base @ WH exit): ",
    "Ships that did not reach exit: ",
    "Ships moved to base or planet: ",
    "Ships with conventional WH travel:  ",
};

const char* ReportHeading(int category) {
  return category >= 1 && category <= kReportCategories ? kHeadings[category] : "";
}
