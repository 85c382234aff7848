/*
 * Checks the component model and the reader of text forms, using a probe component that records
 * its own loading and destruction in one shared log. A form text is first parsed into a
 * TFormObject and then read into a live form. Syntax errors therefore come back from the first
 * step as a false result with a message, while unknown classes, properties and handlers raise in
 * the second. The log lasts longer than a test, so a test that compares it has to clear it first.
 */
#include "platform/forms/streaming.h"

#include <gtest/gtest.h>

namespace {

// Probes still write here while they are being destroyed, so the log has to outlive them.
std::vector<std::string> log_;

// Stands in for a real component: the properties a form text can set end up in public fields that
// the tests read directly.
class TProbe : public TComponent {
public:
    using TComponent::TComponent;
    // Name() still works here because the base part it comes from is destroyed after this body.
    ~TProbe() override { log_.push_back("delete " + Name()); }
    std::string ClassName() const override { return "TProbe"; }
    void BeforeDestruction() override { log_.push_back("before " + Name()); }
    void SetParentComponent(TComponent* p) override { Parent = p; }
    // Names not matched here go on to the base class, which is how Tag gets through, while an
    // unknown one such as Height ends in an EFormError. The value of OnFire is the name of a
    // handler, which SetEventProperty turns into the callable bound under that name.
    void SetProperty(const std::string& name, const TFormValue& v) override {
        if (name == "Caption")
            Caption = v.Str;
        else if (name == "Width")
            Width = v.AsInt();
        else if (name == "Enabled")
            Enabled = v.AsBool();
        else if (name == "Options")
            Options = v.Items;
        else if (name == "OnFire")
            SetEventProperty(OnFire, name, v);
        else
            TComponent::SetProperty(name, v);
    }
    void Loaded() override {
        TComponent::Loaded();
        log_.push_back("loaded " + Name());
    }
    // Without this the pointer would dangle once the watched component is freed; other components
    // and operations leave it alone.
    void Notification(TComponent* c, TOperation op) override {
        if (op == TOperation::opRemove && c == Watched)
            Watched = nullptr;
    }
    std::string Caption;
    int Width = 0;
    bool Enabled = true;
    std::vector<std::string> Options;
    TNotifyEvent OnFire;
    TComponent* Parent = nullptr;
    TComponent* Watched = nullptr;
};

// The root of the form texts, which supplies the handler that its children's events name.
class TProbeForm : public TProbe {
public:
    TProbeForm() : TProbe(nullptr) {
        // The text refers to the handler by this string. The lambda holds the form's address, so
        // the event must not fire after the form is gone.
        BindHandler("Fired", TNotifyEvent([this](TObject*) { ++Fired; }));
    }
    // The reader compares this with the class in the text: a root declared as TOtherForm is
    // refused.
    std::string ClassName() const override { return "TProbeForm"; }
    int Fired = 0;
};

} // namespace

// The component added last goes first. BeforeDestruction of a child runs right before that child's
// own destructor, not together with the root's.
TEST(ComponentModel, OwnerFreesChildrenInReverseOrderAfterBeforeDestruction) {
    log_.clear();
    auto* root = new TProbe(nullptr);
    root->SetName("root");
    (new TProbe(root))->SetName("a");
    (new TProbe(root))->SetName("b");
    EXPECT_EQ(root->ComponentCount(), 2);
    Free(root);
    // The derived destructor runs first; the owned components go with the base part.
    const std::vector<std::string> expected{"before root", "delete root", "before b",
                                            "delete b",    "before a",    "delete a"};
    EXPECT_EQ(log_, expected);
}

TEST(ComponentModel, FreeNotificationClearsReferences) {
    TProbe owner(nullptr);
    auto* watcher = new TProbe(&owner);
    auto* target = new TProbe(nullptr);
    watcher->Watched = target;
    // The target has no owner in common with the watcher, so the watcher must register with it to
    // be told of its end through Notification.
    watcher->FreeNotification(target);
    Free(target);
    EXPECT_EQ(watcher->Watched, nullptr);
}

TEST(FormFile, ReadsObjectsPropertiesAndBindsHandlers) {
    // Covers the value forms: a doubled quote stands for one apostrophe, #228 is a character code
    // that becomes the two UTF-8 bytes C3 A4, + joins the pieces, and $1F is hexadecimal for 31.
    const char* text = "object Main: TProbeForm\n"
                       "  Caption = 'It''s ' + #228 + 'x'\n"
                       "  Width = -12\n"
                       "  // a comment\n"
                       "  object Child: TProbe\n"
                       "    Enabled = False\n"
                       "    Options = [opA, opB]\n"
                       "    Tag = $1F\n"
                       "    OnFire = Fired\n"
                       "  end\n"
                       "end\n";
    // The reader creates the child from its class name, so the class must be registered first. The
    // root already exists as a local object and needs no registration.
    RegisterComponentClass<TProbe>("TProbe");
    TFormObject desc;
    std::string error;
    ASSERT_TRUE(ParseFormFile(text, desc, error)) << error;
    log_.clear();
    TProbeForm form;
    ReadComponentTree(&form, desc);
    EXPECT_EQ(form.Caption, "It's \xC3\xA4x");
    EXPECT_EQ(form.Width, -12);
    auto* child = dynamic_cast<TProbe*>(form.FindComponent("Child"));
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->Enabled);
    EXPECT_EQ(child->Options, (std::vector<std::string>{"opA", "opB"}));
    EXPECT_EQ(child->Tag(), 31);
    EXPECT_EQ(child->Parent, &form);
    child->OnFire(child);
    EXPECT_EQ(form.Fired, 1);
    // The root is told before its child. Its name comes from the text, as the code sets none.
    EXPECT_EQ(log_, (std::vector<std::string>{"loaded Main", "loaded Child"}));
}

TEST(FormFile, StringLists) {
    TFormObject desc;
    std::string error;
    ASSERT_TRUE(
        ParseFormFile("object A: TProbe\n  Lines.Strings = (\n    'one'\n    'it''s' + #33\n"
                      "    ''\n  )\n  Empty.Strings = ()\nend\n",
                      desc, error))
        << error;
    ASSERT_EQ(desc.Properties.size(), 2u);
    EXPECT_EQ(desc.Properties[0].second.kind, TFormValue::Kind::List);
    // #33 adds the exclamation mark, and the empty string counts as a third item.
    EXPECT_EQ(desc.Properties[0].second.Items, (std::vector<std::string>{"one", "it's!", ""}));
    EXPECT_TRUE(desc.Properties[1].second.Items.empty());
}

TEST(FormFile, ReportsErrorsWithLineNumbers) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"object A: TProbe\n  Caption = 'open\nend\n", "line 2"},
        {"object A: TProbe\n  Width 3\nend\n", "'=' expected"},
        {"object A: TProbe\n", "name expected"},
        {"object A: TProbe\nend\nextra", "after the last end"},
        {"object A: TProbe\n  Width = 99999999999999999999\nend\n", "bad number"},
        {"object A: TProbe\n  Lines.Strings = ( 'a' b )\nend\n", "string expected"},
        {"object A: TProbe\n  Lines.Strings = ( 'a'\n", "')' expected"},
    };
    // Matching a fragment leaves the rest of the message free to change. The number with 20 digits
    // is larger than a 64-bit integer can hold.
    for (const auto& c : cases) {
        TFormObject desc;
        std::string error;
        EXPECT_FALSE(ParseFormFile(c.text, desc, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(FormFile, UnknownClassPropertyOrHandlerRaises) {
    const char* texts[] = {
        "object Main: TProbeForm\n  object X: TNoSuchClass\n  end\nend\n",
        "object Main: TProbeForm\n  Height = 3\nend\n",
        "object Main: TProbeForm\n  OnFire = Missing\nend\n",
        "object Main: TOtherForm\nend\n",
    };
    RegisterComponentClass<TProbe>("TProbe");
    for (const char* text : texts) {
        TFormObject desc;
        std::string error;
        // The syntax of these texts is correct, so parsing must succeed; the failure belongs to
        // the reading below.
        ASSERT_TRUE(ParseFormFile(text, desc, error)) << error;
        TProbeForm form;
        EXPECT_THROW(ReadComponentTree(&form, desc), EFormError) << text;
    }
}
