#pragma once

namespace armory {

// Ctrl-C (SIGINT) and SIGTERM ask the app to stop rather than kill it, so
// that the trace file holds every event up to the stop and the store is
// committed: the run leaves its loop at the next frame boundary and ends as
// it would at its end, with exit 128 + the signal's number (130, 143).
void InstallStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
// "SIGINT", "SIGTERM".
const char* StopSignalName(int signal);
// For tests: as if the signal had come.
void RequestStop(int signal);
void ClearStop();

}  // namespace armory
