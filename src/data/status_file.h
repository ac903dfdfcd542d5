// Riftlane.Sta, the status file: each ship's travel_status and wormhole_link
// carried from the before-movement run to the after-movement run. It stays
// open from its load to the write-back.
#pragma once

void LoadStatusFile();     // the step of Needs for the letter x
void WriteStatusFile();    // the write-back's part: pairs written, file closed
bool CloseStatusHandle();  // closes the open handle; the caller clears status_open
bool EraseStatusFile();    // erases Riftlane.Sta of the match directory

void ResetStatusFile();
