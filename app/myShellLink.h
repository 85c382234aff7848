// Shell links (.lnk files): TMyBaseShellLink reads and writes one through the shell's link
// object. The show-command mapping is portable.
#pragma once
#include <cstdint>
#include <string>

enum class TLinkWindowState { wsNormal, wsMinimized, wsMaximized };

// Writing: normal 1 (SW_SHOWNORMAL), minimized 6 (SW_MINIMIZE), maximized 3
// (SW_SHOWMAXIMIZED).
int LinkShowCommand(TLinkWindowState state);
// Reading: 1, 3 and 6 give their state; any other value leaves state as it is.
void ReadLinkShowCommand(int showCommand, TLinkWindowState& state);

#ifdef _WIN32
#include "platform/forms/classes.h"

class TMyBaseShellLink : public TComponent {
public:
    explicit TMyBaseShellLink(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TMyBaseShellLink"; }

    std::string Arguments;
    std::string Description;
    std::string IconFile;
    std::string ProgramFile;
    std::string LinkFile; // the .lnk file that Read and Write use
    std::string WorkingDirectory;
    int32_t IconIndex = 0;
    uint16_t HotKey = 0;
    TLinkWindowState WindowState = TLinkWindowState::wsNormal;

    // Fill the properties from LinkFile; write LinkFile from them. Both raise EOleSysError when
    // the shell's link object cannot be made or the file cannot be loaded or saved.
    void Read();
    void Write();
};
#endif
