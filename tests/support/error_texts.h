// Every error message by its literal text, as the tests expect to see it on
// the screen, in the log and on standard error; the error table's own texts
// are checked against these (error_messages_test.cpp).
#pragma once

#include <map>
#include <string>

// Holds the expected message for each exit code in one map and hands out single messages from it,
// with the turn file's name put in where the message carries one. The texts are written out here
// instead of being taken from the program's error table, so a wording changed by mistake there
// shows up as a difference. A message changed on purpose must therefore be changed in both places.
inline const std::map<int, std::string>& ErrorTexts() {
  // Built once, on the first call, and shared by later callers, so the reference returned stays
  // good after the call. The codes have gaps (5 to 9, 21 to 23, 55, 57, 59) and there is no row
  // for 0, so a loop over the codes should walk the map and not count upwards.
  static const std::map<int, std::string> texts = {
      {1, "Unknown command switch. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
      {2, "Specify 1 directory only! Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
      {3, "Serious parameter errors. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
      {4, "Nothing to do. Call Riftlane /? for help."},
      {10, "Error opening file 'Ship.Hst'."},
      {11, "Error reading file 'Ship.Hst'."},
      {12, "Error writing to file 'Ship.Hst'."},
      {13, "Error closing file 'Ship.Hst'."},
      {14, "Error closing file 'Riftlane.Log'."},
      {15, "Error opening file 'Riftlane.Log'. Call Riftlane /? for help."},
      {16, "Error writing to file 'Riftlane.Log'."},
      {17, "Error opening file 'Wormhole.Ori'."},
      {18, "Error reading file 'Wormhole.Ori'."},
      {19, "Error closing file 'Wormhole.Ori'."},
      {20, "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!"},
      {24, "Error seeking position in 'Riftlane.Sta'."},
      {25, "Error creating file 'Riftlane.Sta'."},
      {26, "Error reading file 'Riftlane.Sta'."},
      {27, "Error writing to file 'Riftlane.Sta'."},
      {28, "Error closing file 'Riftlane.Sta'."},
      {29, "Error opening file 'Riftlane.Sta'."},
      {30, "Error creating file 'MessPnt.Ext'."},
      {31, "Error reading file 'MessPnt.Ext'."},
      {32, "Error writing to file 'MessPnt.Ext'."},
      {33, "Error closing file 'MessPnt.Ext'."},
      {34, "Error opening file 'MessPnt.Ext'."},
      {35, "Error creating file 'Mess.Ext'."},
      {36, "Error reading file 'Mess.Ext'."},
      {37, "Error writing to file 'Mess.Ext'."},
      {38, "Error closing file 'Mess.Ext'."},
      {39, "Error opening file 'Mess.Ext'."},
      {40, "Error creating file 'Wormhole.Txt'."},
      {41, "Error reading file 'Wormhole.Txt'."},
      {42, "Error writing to file 'Wormhole.Txt'."},
      {43, "Error closing file 'Wormhole.Txt'."},
      {44, "Error opening file 'Wormhole.Txt'."},
      {45, "Error creating file 'XYPlan.Dat'."},
      {46, "Error reading file 'XYPlan.Dat'."},
      {47, "Error writing to file 'XYPlan.Dat'."},
      {48, "Error closing file 'XYPlan.Dat'."},
      {49, "Error opening file 'XYPlan.Dat'."},
      {50, "Error creating file 'BData.Hst'."},
      {51, "Error reading file 'BData.Hst'."},
      {52, "Error writing to file 'BData.Hst'."},
      {53, "Error closing file 'BData.Hst'."},
      {54, "Error opening file 'BData.Hst'."},
      {56, "Error reading file 'PlayerN.TRN'."},
      {58, "Error closing file 'PlayerN.TRN'."},
      {60, "Error completing the run that was cut off ('Riftlane.Jnl')."},
      {61, "Error locking the match directory."},
      {62, "Error writing file 'Riftlane.Jnl'."},
      {63, "Error erasing file 'Riftlane.Jnl'."},
      {64, "Error writing file 'Riftlane.Chk'."},
      {65, "Error erasing file 'Riftlane.Chk'."},
      {99, "Error: Demand to open unavailable file in procedure 'Needs'!"},
  };
  return texts;
}

// The literal message of a code in the table above; for the codes of the
// turn files, with the name of the file given.
inline std::string ErrorText(int code, const std::string& turn_file = "PlayerN.TRN") {
  // A copy, since the shared table must keep its placeholder for the next call. A code without a
  // row, such as 0 or 55, makes at() throw std::out_of_range.
  std::string text = ErrorTexts().at(code);
  // Only 56 and 58 hold the placeholder; for other codes turn_file is ignored.
  size_t at = text.find("PlayerN.TRN");
  // 11 is the length of "PlayerN.TRN". The new name may be longer or shorter: code 56 with
  // "Player10.TRN" gives "Error reading file 'Player10.TRN'.", the quotes untouched.
  if (at != std::string::npos) text.replace(at, 11, turn_file);
  return text;
}
