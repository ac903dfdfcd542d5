// Standard input, output and error that are closed when the program starts
// are opened on the null device, so that no game file or log opened later
// takes descriptor 0, 1 or 2 and receives screen output or gets read as keys.
#pragma once

// Call once at program start, before any file is opened.
void OpenClosedStandardStreams();
