// The example match: a small game of three races in which one whole turn
// shows every outcome of wormhole travel (see examples/README.md). It is
// the source of the demo and of the test that keeps the demo honest.
#pragma once

#include <string>

// Writes Ship.Hst, XYPlan.Dat, BData.Hst, Wormhole.Ori and the turn files
// Player1.TRN, Player4.TRN and Player7.TRN into dir (ending in the platform's
// separator), replacing files of those names. False when a file cannot be
// written.
bool WriteExampleMatch(const std::string& dir);
