// The friendly-code and travel-state tables.
#include "data/travel_codes.h"

#include <string_view>

#include "data/joined_text.h"
#include "data/layouts.h"

// Turns friendly codes and travel_status values into their meaning by searching two constant
// tables, one of codes and one of outcomes. A ship's three code bytes are packed into one integer
// and compared under a mask with patterns built from the code table at compile time. The travel
// request found there is itself a travel_status, which the outcome table later turns into words, a
// report category and a map colour. Nothing here changes at run time, and static assertions stop
// the build when table text and constants disagree.
static_assert(kScanReach == static_cast<int>(kScanReach) &&
                  kBaseReach == static_cast<int>(kBaseReach),
              "the words quote the reaches as whole numbers");
// Static storage matters: the table below keeps the pointer from c_str(), so the joined text must
// last as long as the table. With kScanReach at 200.0 the words read "within 200 of the waypoint".
static constexpr auto kScanMeaning =
    Join("scan the wormholes within ", Decimal<static_cast<int>(kScanReach)>(),
         " of the waypoint (a Bohemian scan for hull type ", Decimal<kBohemianHull>(), ")");
static constexpr auto kNoBaseName =
    Join("refused: no starbase of its owner within ", Decimal<static_cast<int>(kBaseReach)>(),
         " of the far end");

static constexpr char kGranted[] = "WRT", kRefused[] = "WTN";

// The header's extern declaration gives this table external linkage; constexpr alone would keep it
// local to this file.
constexpr FriendlyCodeInfo kFriendlyCodes[] = {
    {kGranted, FC_TRAVEL, TS_CONVENTIONAL,
     "travel through the wormhole at the waypoint; the ship stays where it comes out"},
    {"WTB", FC_TRAVEL, TS_DRAG,
     "travel through the wormhole at the waypoint, then be moved onto the owner's nearest "
     "starbase"},
    {"WRS", FC_SCAN, TS_SCAN, kScanMeaning.c_str()},
    {kRefused, FC_REFUSED, TS_NONE, "set by Riftlane: wormhole travel refused this turn"},
};
// Other files see the array without its bound, so they need this count to walk it.
const int kFriendlyCodeCount = sizeof kFriendlyCodes / sizeof kFriendlyCodes[0];

const uint8_t* const kGrantedCode = reinterpret_cast<const uint8_t*>(kGranted);
const uint8_t* const kRefusedCode = reinterpret_cast<const uint8_t*>(kRefused);

// A pattern as the three bytes it asks for, a "?" as a byte of the mask
// left 0: a code matches when its bytes under the mask are those bytes.
struct CodePattern {
  uint32_t bytes = 0, mask = 0;
};
// The pattern must have three readable characters. "WRT" gives bytes 0x545257 and mask 0xFFFFFF;
// "W?T" gives 0x540057 and 0xFF00FF.
static constexpr CodePattern PatternOf(const char* pattern) {
  CodePattern made;
  for (int k = 0; k < 3; k++) {
    if (pattern[k] == '?') continue;
    made.bytes |= static_cast<uint32_t>(static_cast<uint8_t>(pattern[k])) << (8 * k);
    made.mask |= 0xFFu << (8 * k);
  }
  return made;
}
// The first letter goes into the low byte, the same order as in PatternOf; the two must change
// together or no code would match.
static uint32_t CodeBytes(const uint8_t* code) {
  return static_cast<uint32_t>(code[0]) | static_cast<uint32_t>(code[1]) << 8 |
         static_cast<uint32_t>(code[2]) << 16;
}
static bool Matches(uint32_t code, const CodePattern& pattern) {
  return (code & pattern.mask) == pattern.bytes;
}

// The table's codes as patterns with what they ask for, made when
// compiling and kept together: the phases ask for the request of every
// ship's code.
struct TablePattern {
  CodePattern pattern;
  FriendlyCodeUse use;
  int16_t request;
};
constexpr size_t kTableCodes = sizeof kFriendlyCodes / sizeof kFriendlyCodes[0];
struct TablePatterns {
  TablePattern of[kTableCodes];
};
static constexpr TablePatterns MakeTablePatterns() {
  // The members without initializers stay unset here, so the loop must fill every row for the
  // result to be a constant.
  TablePatterns patterns;
  for (size_t i = 0; i < kTableCodes; i++)
    patterns.of[i] = {PatternOf(kFriendlyCodes[i].code), kFriendlyCodes[i].use,
                      kFriendlyCodes[i].request};
  return patterns;
}
static constexpr TablePatterns kTablePatterns = MakeTablePatterns();

bool FcMatches(const uint8_t* code, const char* pattern) {
  return Matches(CodeBytes(code), PatternOf(pattern));
}

// WTB gives 66 and WRT gives 84. WRS and WTN fail the use test and end as TS_NONE, so a refused
// ship's code asks for no travel.
int16_t TravelRequestOf(const uint8_t* code) {
  uint32_t bytes = CodeBytes(code);
  for (const TablePattern& fc : kTablePatterns.of)
    if (fc.use == FC_TRAVEL && Matches(bytes, fc.pattern)) return fc.request;
  return TS_NONE;
}

// The use test keeps TS_SCAN out, although the WRS row has it as its request.
bool IsTravelRequest(int16_t status) {
  for (const FriendlyCodeInfo& fc : kFriendlyCodes)
    if (fc.use == FC_TRAVEL && fc.request == status) return true;
  return false;
}

bool IsScanRequest(const uint8_t* code) {
  uint32_t bytes = CodeBytes(code);
  for (const TablePattern& fc : kTablePatterns.of)
    if (fc.use == FC_SCAN && Matches(bytes, fc.pattern)) return true;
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
// The longest word, " got stuck, ", takes exactly the 12 characters allowed.
static constexpr bool LogWordsFit() {
  for (const TravelStateInfo& outcome : kOutcomes)
    if (outcome.log_word.size() > kLongestLogWord) return false;
  return true;
}
static_assert(LogWordsFit(), "a log word longer than kLongestLogWord");

// Gives the first row of the kind, so it suits only kinds that have a single row, not
// OUTCOME_STATE.
static constexpr const TravelStateInfo& OutcomeOfKind(OutcomeKind kind) {
  for (const TravelStateInfo& outcome : kOutcomes)
    if (outcome.kind == kind) return outcome;
  throw "an outcome kind without its row";  // fails the build where it is constant
}

// Being constinit, these references are bound before any dynamic initialization, and a missing row
// fails the build.
constinit const TravelStateInfo& kUncheckedRequest = OutcomeOfKind(OUTCOME_UNCHECKED);
constinit const TravelStateInfo& kUnansweredRequest = OutcomeOfKind(OUTCOME_UNANSWERED);

// The kind must be tested too, since the rows that stand for no listed state also hold status 0.
const TravelStateInfo& TravelStateOf(int16_t status) {
  for (const TravelStateInfo& s : kOutcomes)
    if (s.kind == OUTCOME_STATE && s.status == status) return s;
  // Listed values have already returned: 84 never gets here, while 7 becomes another request and
  // 300 or -9 an unknown state.
  return OutcomeOfKind(status >= 1 && status <= 255 ? OUTCOME_OTHER_REQUEST : OUTCOME_OTHER_STATE);
}

// The index is the category in kOutcomes, so the order here must follow those numbers.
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
