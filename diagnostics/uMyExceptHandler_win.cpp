/*
 * Joins the component on a form to the process-wide handler, the trace settings and the trace
 * thread. The constructor makes the heartbeat timer and hooks the handler's event, the form file
 * then sets the properties, and Loaded starts the trace thread. The setters pass their values on
 * to TraceSettings at once, while AutoContinue is passed on in Loaded. The destructor stops the
 * thread and unhooks the event.
 */
#include "diagnostics/uMyExceptHandler.h"

#include "diagnostics/uMyTraceThread.h"
#include "platform/forms/formfile.h"
#include "platform/forms/streaming.h"

TMyExceptHandler::TMyExceptHandler(TComponent* AOwner) : TComponent(AOwner) {
    TraceSettings().TraceWindowEnabled = FMyTraceLog;
    FHeartbeat = new TTimer(AOwner);
    FHeartbeat->SetInterval(1000);
    FHeartbeat->SetEnabled(false);
    // Runs from the GUI thread's message loop once a second, so the beats stop when that loop
    // hangs.
    FHeartbeat->OnTimer = [this](TObject* s) { HeartbeatTimer(s); };
    // The component's own OnException is looked up at each call, so it may be assigned later.
    // While it is empty, handled stays false and the normal handling goes on.
    EnsureMyExcept().OnException = [this](TObject* sender, std::string log, bool& handled) {
        if (OnException)
            OnException(sender, log, handled);
    };
}

TMyExceptHandler::~TMyExceptHandler() {
    StopTraceThread();
    // The handler belongs to the application and can outlive this component, whose address the
    // hooked event holds.
    if (TMyExcept* handler = ExistingMyExcept())
        handler->OnException = nullptr;
}

void TMyExceptHandler::SetKillFrozenExeSeconds(int seconds) {
    if (seconds == FKillFrozenExeSeconds)
        return;
    FKillFrozenExeSeconds = seconds < 0 ? 0 : seconds;
    FHeartbeat->SetEnabled(FKillFrozenExeSeconds > 0);
    // A fresh beat comes before the new limit is published, so that the limit is not measured
    // against an old one.
    SetHeartbeat();
    TraceSettings().KillFrozenSeconds = FKillFrozenExeSeconds;
}

void TMyExceptHandler::SetMyTraceLog(bool on) {
    FMyTraceLog = on;
    TraceSettings().TraceWindowEnabled = on;
}

void TMyExceptHandler::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "AutoContinue")
        AutoContinue = value.AsBool();
    else if (name == "KillFrozenExeSeconds")
        SetKillFrozenExeSeconds(int(value.AsInt()));
    else if (name == "myTraceLog")
        SetMyTraceLog(value.AsBool());
    else
        TComponent::SetProperty(name, value);
}

void TMyExceptHandler::Loaded() {
    TComponent::Loaded();
    StartTraceThread(Owner());
    // AutoContinue is a plain field without setter, so its value is taken here, once the form file
    // has set it.
    TraceSettings().AutoContinueEnabled = AutoContinue;
}

void TMyExceptHandler::HeartbeatTimer(TObject*) {
    SetHeartbeat();
}

void RegisterMyExceptHandler() {
    RegisterComponentClass<TMyExceptHandler>("TMyExceptHandler");
}
