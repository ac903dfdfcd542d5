// The travel vocabulary, in one place: the friendly codes a ship's owner sets
// to ask for wormhole travel or a scan, and the travel states (travel_status)
// a ship carries through a turn, each with its words in the log, in the
// players' report and for people reading the viewer. The selection, the
// check, the drag, the report and riftlane-show all read these tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// travel_status values.
constexpr int16_t TS_NONE = 0;
constexpr int16_t TS_SCAN = 1;
constexpr int16_t TS_BOHEMIAN_SCAN = 3;
// The two travel requests are the character codes of the third letter of
// their friendly codes, WTB and WRT, as the host's tools have always stored.
constexpr int16_t TS_DRAG = 'B';          // 66
constexpr int16_t TS_CONVENTIONAL = 'T';  // 84
constexpr int16_t TS_MISSED = -1;
constexpr int16_t TS_NO_BASE = -2;
constexpr int16_t TS_STUCK = -3;
constexpr int16_t TS_MOVED = 32767;

// The reaches that the rules measure and the words quote: a scan marks the
// wormholes within kScanReach of its waypoint (rounded distances); a
// starbase serves a wormhole's far end within kBaseReach.
constexpr double kScanReach = 200.0;
constexpr double kBaseReach = 81.0;

// wh_status values; scan values lie between them (see the selection phase).
constexpr int16_t WH_NONE = 0;
constexpr int16_t WH_TRAVEL = -1;
constexpr int16_t WH_SELECTED = 32767;

enum FriendlyCodeUse { FC_TRAVEL, FC_SCAN, FC_REFUSED };

struct FriendlyCodeInfo {
  const char* code;  // three letters, compared as bytes
  FriendlyCodeUse use;
  int16_t request;      // the travel_status a travel request gets; TS_SCAN for scans
  const char* meaning;  // for people
};

// WRT, WTB, WRS and the WTN that refused ships get.
extern const FriendlyCodeInfo kFriendlyCodes[];
extern const int kFriendlyCodeCount;

// The travel request of a code (TS_CONVENTIONAL, TS_DRAG), or TS_NONE when
// the code asks for no travel.
int16_t TravelRequestOf(const uint8_t* code);
bool IsScanRequest(const uint8_t* code);
// Whether a travel_status is the request of a travel code (granted ships
// keep it through the turn).
bool IsTravelRequest(int16_t status);
// The code the check sets on granted (WRT) and refused (WTN) ships, the
// three bytes of their rows' codes.
extern const uint8_t* const kGrantedCode;
extern const uint8_t* const kRefusedCode;

// What an outcome of the table below answers: a travel state itself, or
// one of the outcomes that no listed state answers.
enum OutcomeKind {
  OUTCOME_STATE,          // the travel_status of status
  OUTCOME_OTHER_REQUEST,  // 1 to 255 unlisted: a request the report lists as conventional travel
  OUTCOME_OTHER_STATE,    // any other unlisted value
  OUTCOME_UNCHECKED,      // a travel request before the check (the viewer's)
  OUTCOME_UNANSWERED,     // a travel request the check left without a state (the viewer's)
};

struct TravelStateInfo {
  int16_t status;
  const char* name;           // one name for people, the same everywhere
  std::string_view log_word;  // after the ship number in a race's log line
  int category;               // the report's list of this state, 1 to 5; 0 none
  bool is_event;              // a state that gives its race a report
  const char* colour;         // of a ship with this outcome on riftlane-show's map
  OutcomeKind kind = OUTCOME_STATE;
};

// Every outcome a ship can have, each once, in the order of the map's
// legend and the manual page. A new travel state is one more row here.
extern const TravelStateInfo kOutcomes[];
extern const int kOutcomeCount;
// No log word is longer (checked beside the table).
constexpr size_t kLongestLogWord = 12;

// The entry of a status; values not listed get the entry of their range.
const TravelStateInfo& TravelStateOf(int16_t status);

// The outcomes of a travel request that no travel state answers, as the
// viewer names them: before the check, and after it.
extern const TravelStateInfo& kUncheckedRequest;
extern const TravelStateInfo& kUnansweredRequest;

// The report's category headings, 1 to 5.
constexpr int kReportCategories = 5;
const char* ReportHeading(int category);

// Friendly-code patterns: three bytes compared exactly, "?" in the pattern
// matching any byte.
bool FcMatches(const uint8_t* code, const char* pattern);
