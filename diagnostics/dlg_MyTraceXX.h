// The trace thread's control window: never shown, it lets the maker's trace viewer find the
// process and the trace thread, whose id ends its caption.
#pragma once
#ifdef _WIN32
#include "platform/forms/forms.h"

class TdlgMyTraceXX : public TForm {
public:
    explicit TdlgMyTraceXX(TComponent* AOwner);
    std::string ClassName() const override { return "TdlgMyTraceXX"; }
    // Without owner window, captioned "com.vexlo.mytrace", hidden.
    void FormCreate(TObject* Sender);
};
#endif
