// The match loaded once for the sections: each file through the data
// layer's parse, the turn state, and what the travel rules make of it.
#include <memory>

#include "show/show.h"

void LoadMatch(ShowContext& ctx, unsigned needs, ShowMatch& m) {
  if (needs & (SHOWS_WHY | SHOWS_BASES)) needs |= SHOWS_SHIPS;
  // A cut-off run's changes that the next run makes again: what is shown
  // is the match as they will leave it.
  FindJournal(ctx, m.state.journal);
  if (!JournalLetters(m.state.journal).empty()) ctx.pending = &m.state.journal.finding.journal;
  LoadWormholes(ctx, m.wormholes);
  LoadStatus(ctx, m.status);
  LoadMessages(ctx, m.messages);
  if (needs & SHOWS_SHIPS) {
    LoadShips(ctx, m.ships);
    LoadTurnOrders(ctx, m.ships, m.orders);
  }
  WorkOutTurnState(ctx, m.wormholes, m.status, m.messages, m.state, m.turn);
  if (needs & SHOWS_SHIPS) {
    WorkOutMovement(m.ships, m.status, m.state);
    BuildTravelTables(ctx, m.ships, m.orders, m.wormholes, m.tables);
    // A status file from an earlier turn decides no ship of this one.
    auto none = std::make_unique<StatusPairs>();
    const StatusPairs& status = m.state.stale_status ? *none : m.status;
    CollectShips(m.ships, m.orders, status, m.messages, m.state, m.turn, m.tables, m.travelling);
  }
  if (needs & SHOWS_WHY) ExplainSelection(ctx, m.wormholes, m.tables, m.turn, m.why);
  if (needs & SHOWS_BASES) {
    StarbasesOf(m.tables, m.bases);
    size_t cut = m.tables.lacking.find(": ");
    if (m.ships.present && !m.tables.bases && cut != std::string::npos)
      ReportProblem(ctx, m.tables.lacking.substr(0, cut), m.tables.lacking.substr(cut + 2));
  }
}
