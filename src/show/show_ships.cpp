// The ships with wormhole business this turn: a travel or scan request in
// their friendly code, a travel state in Riftlane.Sta, or a place in a Worm
// Travel Event Report. Each gets one outcome in words, taken from the most
// direct evidence there is: the status file, then the report, then the
// request itself.
#include <cctype>

#include "travel/geometry.h"

#include "show/show.h"

// The words for a ship whose outcome is not known yet.
static const char* const kOutcomeUnchecked = kUncheckedRequest.name;
static const char* const kOutcomeUnreported = kUnansweredRequest.name;

// The states a report lists, in the order their categories are tried; the
// report's own table says which heading belongs to which.
static const int16_t kReportedStates[] = {TS_MISSED, TS_NO_BASE, TS_STUCK, TS_MOVED,
                                          TS_CONVENTIONAL};

static int16_t StateOfCategory(int category) {
  for (int16_t s : kReportedStates)
    if (TravelStateOf(s).category == category) return s;
  return TS_NONE;
}

int ReportCategoryAtStart(const std::string& line) {
  for (int c = 1; c <= kReportCategories; c++)
    if (line.rfind(ReportHeading(c), 0) == 0) return c;
  return 0;
}

// A category text is broken into lines of exactly 40 characters; its pieces
// are joined again before the ship numbers are read.
static void ReadReport(const std::vector<std::string>& lines, int16_t reported[kShips + 1]) {
  for (size_t i = 0; i < lines.size(); i++) {
    int category = ReportCategoryAtStart(lines[i]);
    if (category == 0) continue;
    std::string text = lines[i].substr(std::string(ReportHeading(category)).size());
    size_t j = i;
    while (lines[j].size() == kMessageLineChars && j + 1 < lines.size() && !lines[j + 1].empty() &&
           ReportCategoryAtStart(lines[j + 1]) == 0)
      text += lines[++j];
    int16_t state = StateOfCategory(category);
    int number = -1;
    for (char c : text + ".") {
      if (std::isdigit(static_cast<unsigned char>(c))) {
        number = (number < 0 ? 0 : number * 10) + (c - '0');
        if (number > kShips) number = kShips + 1;
      } else {
        if (number >= 1 && number <= kShips) reported[number] = state;
        number = -1;
        if (c == '.') break;
      }
    }
    i = j;
  }
}

static std::string CodeText(const uint8_t* code) {
  std::string s;
  for (int c = 0; c < 3; c++)
    s += code[c] >= 32 && code[c] < 127 ? static_cast<char>(code[c]) : '?';
  return s;
}

static const FriendlyCodeInfo* KnownCode(const uint8_t* code) {
  for (int i = 0; i < kFriendlyCodeCount; i++)
    if (CodeText(code) == kFriendlyCodes[i].code) return &kFriendlyCodes[i];
  return nullptr;
}

void CollectShips(const ShipRecords& ships, const TurnOrders& orders, const StatusPairs& status,
                  MessageFiles& messages, const TurnState& state, const LoggedTurn& turn,
                  TravelTables& tables, std::vector<TravellingShip>& list) {
  if (!ships.present) return;
  int16_t reported[kShips + 1] = {};
  std::vector<std::string> lines;
  std::string problem;
  // The travel event reports are /a's: before it, the ones in Mess.Ext are
  // last turn's, and tell nothing of this one.
  if (state.phase == TURN_FINISHED)
    for (const MessageRecord& m : messages.records)
      if (ReadMessageLines(messages, m, lines, problem) == MESSAGE_WHOLE)
        ReadReport(lines, reported);

  for (int k = 1; k <= kShips; k++) {
    const uint8_t* now = RecordCode(ships, k);
    // The code asked for this turn: the turn file's order when there is one,
    // since /b overwrites the code in Ship.Hst with its answer.
    const uint8_t* asked = orders.has_code[k] ? orders.code[k] : now;
    // While the check's record matches the turn it keeps the codes as the
    // check found them.
    const CheckEntry* entry = RecordEntry(state, k);
    if (entry != nullptr) asked = entry->code;
    const FriendlyCodeInfo* request = KnownCode(asked);
    if (request == nullptr) request = KnownCode(now);
    bool has_status = status.present && status.status[k] != TS_NONE;
    if (request == nullptr && !has_status && reported[k] == TS_NONE && !turn.ships[k].checked &&
        entry == nullptr)
      continue;

    TravellingShip ship{k,
                        RecordOwner(ships, k),
                        RecordX(ships, k),
                        RecordY(ships, k),
                        CodeText(now),
                        request ? request->code : "",
                        "",
                        TS_NONE,
                        NO_OUTCOME,
                        status.present ? status.link[k] : int16_t{0},
                        ShipDecision{}};
    if (has_status) {
      ship.state = status.status[k];
      ship.source = FROM_STATUS;
    } else if (entry != nullptr && state.record_match == CHECK_AFTER_DRAG) {
      // After /a: what the check decided, then what the drag did.
      const DragEntry* drag = RecordDrag(state, k);
      ship.state = drag != nullptr ? drag->outcome : entry->outcome;
      ship.source = FROM_RECORD;
    } else if (reported[k] != TS_NONE) {
      ship.state = reported[k];
      ship.source = FROM_REPORT;
    } else if (request != nullptr && request->use == FC_SCAN) {
      ship.state = RecordHull(ships, k) == kBohemianHull ? TS_BOHEMIAN_SCAN : TS_SCAN;
      ship.source = FROM_REQUEST;
    }
    if (ship.source != NO_OUTCOME) ship.outcome = TravelStateOf(ship.state).name;
    else if (state.phase == TURN_BEFORE_SELECTION || state.phase == TURN_AFTER_SELECTION)
      ship.outcome = kOutcomeUnchecked;
    else ship.outcome = kOutcomeUnreported;
    DecideShip(tables, state, turn, k, ship.owner, ship.state, ship.decision);
    // The wormhole a ship used stays named after /a has removed its link.
    if (ship.wormhole_link == 0) ship.wormhole_link = ship.decision.link;
    list.push_back(ship);
  }
}

static std::string RequestMeaning(const std::string& code) {
  for (int i = 0; i < kFriendlyCodeCount; i++)
    if (code == kFriendlyCodes[i].code) return kFriendlyCodes[i].meaning;
  return "";
}

static const char* SourceName(OutcomeSource source) {
  switch (source) {
    case FROM_STATUS: return kStatusFileName;
    case FROM_REPORT: return kMessageTextName;
    case FROM_RECORD: return kCheckRecordName;
    case FROM_REQUEST: return "friendly code";
    case NO_OUTCOME: break;
  }
  return nullptr;
}

static std::string PointJson(bool known, int16_t x, int16_t y) {
  if (!known) return "null";
  return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
}

static const char* EndName(int16_t link) {
  return link > 0 ? "\"entry\"" : link < 0 ? "\"exit\"" : "null";
}

static std::string DecisionJson(const ShipDecision& d) {
  if (!d.known) return "null";
  std::string nearest = "null";
  if (d.has_nearest)
    nearest =
        "{\"wormhole\": " + std::to_string(d.nearest_end < 0 ? -d.nearest_end : d.nearest_end) +
        ", \"end\": " + EndName(d.nearest_end) + ", \"distance\": " + DistanceText(d.end_distance) +
        ", \"at_end\": " +
        (d.nearest_end != 0 && d.end_distance <= kAtWormholeEnd ? "true" : "false") + "}";
  std::string base = "null";
  if (d.has_base)
    base =
        "{\"planet\": " + (d.base == 0 ? std::string("null") : std::to_string(d.base)) +
        ", \"distance\": " + (d.base == 0 ? std::string("null") : DistanceText(d.base_distance)) +
        ", \"reach\": " + DistanceText(kBaseReach) +
        ", \"within_reach\": " + (d.base != 0 && d.base_distance <= kBaseReach ? "true" : "false") +
        "}";
  std::string drag =
      d.drag_outcome == TS_NONE ? "null" : JsonString(TravelStateOf(d.drag_outcome).name);
  return "{\"predicted\": " + std::string(d.predicted ? "true" : "false") +
         ", \"from\": " + JsonString(d.from) +
         ", \"state\": " + JsonString(TravelStateOf(d.outcome).name) +
         ", \"words\": " + JsonString(d.words) +
         ", \"waypoint\": " + PointJson(d.has_waypoint, d.waypoint_x, d.waypoint_y) +
         ", \"nearest_end\": " + nearest +
         ", \"far_end\": " + PointJson(d.has_far, d.far_x, d.far_y) + ", \"base\": " + base +
         ", \"after_movement\": " + drag + ", \"moved_onto\": " +
         (d.drag_outcome == TS_MOVED ? std::to_string(d.dragged_to) : std::string("null")) + "}";
}

// The facts behind a decision, on one line: "waypoint 2806,2797; nearest end:
// the exit of wormhole 3 at 6.32 (1.26 allowed)".
static std::string FactsLine(const ShipDecision& d, int16_t owner) {
  std::string facts;
  auto add = [&](const std::string& piece) { facts += (facts.empty() ? "" : "; ") + piece; };
  if (d.has_waypoint)
    add("waypoint " + std::to_string(d.waypoint_x) + "," + std::to_string(d.waypoint_y));
  if (d.has_nearest && d.nearest_end == 0) add("no wormhole listed");
  else if (d.has_nearest)
    add("nearest end: " + EndWords(d.nearest_end) + " at " + DistanceText(d.end_distance) + " (" +
        DistanceText(kAtWormholeEnd) + " allowed)");
  else if (d.link != 0) add("at " + EndWords(d.link));
  if (d.has_far) add("far end " + std::to_string(d.far_x) + "," + std::to_string(d.far_y));
  if (d.has_base && d.base == 0) add("race " + std::to_string(owner) + " has no starbase");
  else if (d.has_base)
    add("nearest base of race " + std::to_string(owner) + ": planet " + std::to_string(d.base) +
        " at " + DistanceText(d.base_distance) + " (" + DistanceText(kBaseReach) + " allowed)");
  add(std::string("from ") + d.from);
  return facts;
}

void PrintShips(FILE* out, const std::vector<TravellingShip>& list, bool json) {
  if (json) {
    std::fprintf(out, "[");
    for (size_t i = 0; i < list.size(); i++) {
      const TravellingShip& s = list[i];
      const char* source = SourceName(s.source);
      std::fprintf(out,
                   "%s\n    {\"ship\": %d, \"owner\": %d, \"x\": %d, \"y\": %d, "
                   "\"friendly_code\": %s, \"request\": %s, \"request_meaning\": %s, \"outcome\": "
                   "%s, \"outcome_from\": %s, "
                   "\"wormhole\": %d, \"wormhole_end\": %s, \"decision\": %s}",
                   i ? "," : "", s.ship, s.owner, s.x, s.y, JsonString(s.friendly_code).c_str(),
                   s.request.empty() ? "null" : JsonString(s.request).c_str(),
                   s.request.empty() ? "null" : JsonString(RequestMeaning(s.request)).c_str(),
                   JsonString(s.outcome).c_str(), source ? JsonString(source).c_str() : "null",
                   s.wormhole_link < 0 ? -s.wormhole_link : s.wormhole_link,
                   EndName(s.wormhole_link), DecisionJson(s.decision).c_str());
    }
    std::fprintf(out, "%s]", list.empty() ? "" : "\n  ");
    return;
  }
  std::fprintf(out, "Ships with wormhole business: %zu\n", list.size());
  if (list.empty()) return;
  std::fprintf(out, "  ship  owner      x      y  request  code  outcome\n");
  for (const TravellingShip& s : list) {
    std::fprintf(out, "  %4d  %5d  %5d  %5d  %-7s  %-4s  %s\n", s.ship, s.owner, s.x, s.y,
                 s.request.empty() ? "-" : s.request.c_str(), s.friendly_code.c_str(),
                 s.outcome.c_str());
    if (!s.decision.words.empty())
      std::fprintf(out, "        %s\n", TerminalText(s.decision.words).c_str());
    if (!s.decision.known) continue;
    std::fprintf(out, "        %s\n", FactsLine(s.decision, s.owner).c_str());
  }
  // The requests in words, for the codes that occur.
  for (int i = 0; i < kFriendlyCodeCount; i++) {
    bool used = false;
    for (const TravellingShip& s : list) used = used || s.request == kFriendlyCodes[i].code;
    if (used) std::fprintf(out, "  %s: %s\n", kFriendlyCodes[i].code, kFriendlyCodes[i].meaning);
  }
}
