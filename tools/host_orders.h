// A stand-in for the game host's processing of the players' orders, for the
// demo only; it is not part of Riftlane. Between Riftlane's /s and /b the host
// applies the turn files to its ship data; this does the same for the two
// commands Riftlane knows: friendly code (1) and waypoint (3).
#pragma once

#include <string>

// Applies dir + "Player1.TRN" to "Player11.TRN" (those that exist) to
// dir + "Ship.Hst", each player's commands to that player's ships only.
// False when Ship.Hst is missing or short, or cannot be written.
bool ApplyOrdersLikeHost(const std::string& dir);
