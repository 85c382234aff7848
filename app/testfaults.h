// Faults on request, for the end-to-end tests of the crash handler: compiled in only when the
// tests are built (DRIFTPAD_TEST_FAULTS), and even then answered only when the environment
// variable DRIFTPAD_TEST_FAULTS was "1" at start. The registered message "DriftpadTestFault"
// posted to the main form says what to do in wParam:
//   1 throw in a GUI handler, 2 an access violation, 3 throw in a worker thread,
//   4 throw when the main form closes, 5 set KillFrozenExeSeconds to lParam,
//   6 set AutoContinue to lParam, 7 set the automatic continue's countdown to lParam seconds.
#pragma once
#ifdef _WIN32
class TfrmMain;

void InstallTestFaults(TfrmMain& form);
// Called by the main form's close handler after the switch to silent termination.
void TestFaultOnClose();
#endif
