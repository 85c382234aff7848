// The system's controls as a driver outside the program meets them: texts read and set through
// window messages, BM_CLICK on buttons, check boxes and radio buttons, and the events each fires.
#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/text.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a visible form and an empty log, since the framework builds a new fixture object
// for every test.
class SystemControls : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(20, 20, 400, 300);
        Form->Show();
    }
    // The controls are owned by the form and go with it. Their handlers hold the fixture's
    // address, which is still valid at this point.
    void TearDown() override { Free(Form); }
    // The form is both owner, which frees the control, and parent, which holds its window. The
    // caller must not free the result.
    template <typename T> T* Add(int top) {
        auto* c = new T(Form);
        c->SetParent(Form);
        c->SetTop(top);
        return c;
    }
    TTestForm* Form = nullptr;
    std::vector<std::string> Log;
};

TEST_F(SystemControls, EditTextGoesBothWays) {
    auto* edit = Add<TEdit>(10);
    edit->OnChange = [this](TObject*) { Log.push_back("change"); };
    edit->SetText("C:\\Tools");
    EXPECT_EQ(WindowText(edit->Handle()), "C:\\Tools");
    // What a user (or a driver) types reaches the control's text.
    SetWindowTextW(edit->Handle(), L"E:\\Apps\\x.exe");
    EXPECT_EQ(edit->Text(), "E:\\Apps\\x.exe");
    // One entry comes from SetText and one from the window message, so OnChange fires for changes
    // by code too, unlike the click of a check box.
    EXPECT_EQ(Log, (std::vector<std::string>{"change", "change"}));
    wchar_t cls[16] = {};
    GetClassNameW(edit->Handle(), cls, 16);
    // A driver finds the control by this class name, so it has to stay the system's own.
    EXPECT_STREQ(cls, L"Edit");
    EXPECT_EQ(TWinControl::FindControl(edit->Handle()), edit);
}

TEST_F(SystemControls, ButtonsClickOnBmClick) {
    auto* button = Add<TButton>(10);
    button->SetCaption("OK");
    auto* bit = Add<TBitBtn>(40);
    bit->SetCaption("Folder");
    button->OnClick = [this](TObject*) { Log.push_back("button"); };
    bit->OnClick = [this](TObject*) { Log.push_back("bit"); };
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    SendMessageW(bit->Handle(), BM_CLICK, 0, 0);
    PumpMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"button", "bit"}));
    EXPECT_EQ(WindowText(bit->Handle()), "Folder");
    bit->SetEnabled(false);
    SendMessageW(bit->Handle(), BM_CLICK, 0, 0);
    // Handling the queued messages first means that a click arriving late would also be counted.
    PumpMessages();
    EXPECT_EQ(Log.size(), 2u) << "a disabled button takes no click";
}

TEST_F(SystemControls, CheckBoxFiresNoClickWhenSetByCode) {
    auto* box = Add<TCheckBox>(10);
    box->SetCaption("Start with Windows");
    box->OnClick = [this](TObject*) { Log.push_back("click"); };
    box->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    // The window itself must hold the new state, not just the control object, because a driver
    // asks the window.
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Log.empty());
    SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(box->Checked()) << "the user's click toggles it";
    EXPECT_EQ(Log, (std::vector<std::string>{"click"}));
    EXPECT_GT(box->Width(), GetSystemMetrics(SM_CXMENUCHECK) + 40) << "sized to its caption";
}

TEST_F(SystemControls, RadioButtonsUncheckTheirSiblings) {
    std::vector<TRadioButton*> radios;
    for (int i = 0; i < 3; ++i) {
        radios.push_back(Add<TRadioButton>(10 + 25 * i));
        radios.back()->SetCaption("Choice " + std::to_string(i));
        // The number is captured by value, so each handler logs its own button and not the loop's
        // last count.
        radios.back()->OnClick = [this, i](TObject*) { Log.push_back(std::to_string(i)); };
    }
    radios[0]->SetChecked(true);
    radios[1]->SetChecked(true);
    // Turning button 0 off as button 1 goes on adds no entry: just the button that becomes checked
    // fires.
    EXPECT_EQ(Log, (std::vector<std::string>{"0", "1"})) << "set by code, each fires its click";
    EXPECT_FALSE(radios[0]->Checked());
    EXPECT_TRUE(radios[1]->Checked());
    radios[1]->SetChecked(true);
    EXPECT_EQ(Log.size(), 2u) << "no click when it already was checked";
    // A click from outside must uncheck the siblings just as SetChecked does.
    SendMessageW(radios[2]->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(radios[2]->Checked());
    EXPECT_FALSE(radios[1]->Checked());
    EXPECT_EQ(Log.back(), "2");
}

TEST_F(SystemControls, ProgressBarKeepsItsRange) {
    auto* bar = Add<TProgressBar>(10);
    bar->SetPosition(150);
    // The test sets no range, so 150 is cut to the default maximum of 100, in the property as well
    // as in the window.
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0), 100);
}

} // namespace
