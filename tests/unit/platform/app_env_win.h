// The application and screen objects for tests that make windows in-process: created once, with
// the component classes registered, kept until the test program ends.
#pragma once
#include "platform/forms/forms.h"

inline void EnsureTestApplication() {
    static TApplication application;
    static TScreen screen;
    if (!Application) {
        Application = &application;
        Screen = &screen;
        Application->Initialize();
        Application->SetTitle("Driftpad tests");
    }
}

// A form without a form file; its window stays hidden unless a test shows it.
class TTestForm : public TForm {
public:
    using TForm::TForm;
    std::string ClassName() const override { return "TTestForm"; }
};

// Handles the messages waiting, also those that posting just queued.
inline void PumpMessages() {
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();
}
