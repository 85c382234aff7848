// The program block of Driftpad.exe: the diagnostics start first, then the modules in order, the
// application creates the main form and the Quick Start window and runs the message loop; at the
// end the modules shut down in reverse order.
#include "app/dlg_application.h"
#include "app/dlg_quickstart.h"
#include "app/main.h"
#include "app/myglobal.h"
#include "controls/componentseams.h"
#include "diagnostics/uMyExcept.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceSysInfo.h"
#include "diagnostics/uMyWinCallstack.h"
#include "platform/forms/forms.h"
#include "util/myHTMLHelp.h"
#include "util/mytool_startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The diagnostics first, so that everything after them is traced: the developer switch,
    // the start time of the uptime line and the trace state with the symbol map's presence.
    DeveloperMode();
    RecordTraceStartTime();
    InitTrace();
    // Started as the stack walker of a crashed copy, the program walks it and ends here.
    MyWinCallstack_Initialize();

    TApplication application;
    TScreen screen;
    Application = &application;
    Screen = &screen;
    // The crash handler, owned by the application, takes over its exceptions.
    EnsureMyExcept();

    UtilityStartup();
    InstallComponentSeams();
    MyGlobalStartup();
    CheckSingleInstance();
    QuickStartModuleStartup();

    try {
        Application->Initialize();
        // F1 opens the help file from the start, before any help was asked for by code.
        InstallHTMLHelp();
        Application->SetTitle("Driftpad");
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(frmMain);
        Application->CreateForm(frmQuickStart);
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
    }

    ReleaseSingleInstance();
    MyGlobalShutdown();
    FreeHTMLHelp();
    UtilityShutdown();
    return 0;
}
