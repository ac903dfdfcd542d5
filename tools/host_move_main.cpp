// riftlane-host-standin: the two steps of the game host that a Riftlane turn sits
// between, for the demo. It is a stand-in, not the host: it knows only what
// the demo needs.
//
//   riftlane-host-standin orders <match_dir>  apply the players' turn files to Ship.Hst
//   riftlane-host-standin move <match_dir>    move every ship to its waypoint; a WRT ship
//                                             whose waypoint is exactly on an end of a
//                                             wormhole of Wormhole.Txt comes out at its
//                                             other end
#include <cstdio>
#include <cstring>
#include <string>

#include "host_movement.h"
#include "host_orders.h"
#include "platform/path_notation.h"

static int Usage(FILE* to, int code) {
  std::fprintf(
      to,
      "Usage: riftlane-host-standin orders|move <match_dir>\n"
      "A stand-in for the game host in the Riftlane demo (not the host itself).\n"
      "  orders  apply Player1.TRN to Player11.TRN (friendly codes, waypoints) to Ship.Hst\n"
      "  move    move the ships to their waypoints; WRT ships exactly on a wormhole end\n"
      "          of Wormhole.Txt come out at its other end\n"
      "Exit codes: 0 done, 1 Ship.Hst missing, short or not writable, 2 usage.\n");
  return code;
}

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return Usage(stdout, 0);
  if (argc != 3) return Usage(stderr, 2);
  std::string step = argv[1], dir = argv[2];
  if (!dir.empty() && !EndsWithSeparator(dir)) dir += DirectorySeparator();
  bool ok;
  if (step == "orders") ok = ApplyOrdersLikeHost(dir);
  else if (step == "move") ok = MoveShipsLikeHost(dir);
  else return Usage(stderr, 2);
  if (!ok) {
    std::fprintf(stderr, "riftlane-host-standin: cannot %s the ships of '%sShip.Hst'\n",
                 step == "orders" ? "apply the orders to" : "move", dir.c_str());
    return 1;
  }
  std::printf("[host stand-in] %s\n", step == "orders" ? "turn files applied to Ship.Hst"
                                                       : "ships moved to their waypoints");
  return 0;
}
