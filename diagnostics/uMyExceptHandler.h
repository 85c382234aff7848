// The exception handler's component on the main form: what the user gets (an event that sees
// every error log first, the error dialog's automatic continue, the frozen-program watchdog's
// limit, the hidden trace window). Its loading starts the trace thread, its destruction stops
// it; while the limit is above 0 its timer gives the watchdog the GUI thread's heartbeat.
#pragma once
#ifdef _WIN32
#include "diagnostics/uMyExcept.h"
#include "platform/forms/extctrls.h"

class TMyExceptHandler : public TComponent {
public:
    explicit TMyExceptHandler(TComponent* AOwner);
    ~TMyExceptHandler() override;
    std::string ClassName() const override { return "TMyExceptHandler"; }

    bool AutoContinue = false;
    int KillFrozenExeSeconds() const { return FKillFrozenExeSeconds; }
    // A negative value is stored as 0; above 0 the heartbeat runs.
    void SetKillFrozenExeSeconds(int seconds);
    bool myTraceLog() const { return FMyTraceLog; }
    void SetMyTraceLog(bool on);
    TMyExceptionEvent OnException;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;
    void HeartbeatTimer(TObject* Sender);

private:
    TTimer* FHeartbeat = nullptr;
    int FKillFrozenExeSeconds = 0;
    bool FMyTraceLog = true;
};

// Makes the class known to form files.
void RegisterMyExceptHandler();
#endif
