// A stand-in for the game host's movement step, for tests and the demo only;
// it is not part of Riftlane. Every ship moves to its waypoint, except that a
// ship with the friendly code WRT whose waypoint lies on an end of a wormhole
// of Wormhole.Txt comes out at that wormhole's other end. Waypoints are then
// cleared, as a host does after moving.
#pragma once

#include <string>

// Moves the ships of dir + "Ship.Hst"; false when a file is missing or short.
bool MoveShipsLikeHost(const std::string& dir);
