/*
 * Checks how a key reaches an action through its list. Shortcuts are offered to a list, which runs
 * a matching action that is enabled and has a handler; actions then move between lists that are
 * freed one by one; and a list with its action is read from form-file text. The components are
 * owned by a TKeysForm, whose bound handler counts its calls in Closed.
 */
#include "platform/forms/actnlist.h"
#include "platform/forms/streaming.h"

#include <gtest/gtest.h>

namespace {

class TKeysForm : public TComponent {
public:
    TKeysForm() : TComponent(nullptr) {
        // The name has to be bound before a form file is read, since "OnExecute = CloseExecute" is
        // resolved through it.
        BindHandler("CloseExecute", TNotifyEvent([this](TObject*) { ++Closed; }));
    }
    std::string ClassName() const override { return "TKeysForm"; }
    int Closed = 0;
};

TEST(ActionList, ShortCutRunsTheFirstEnabledActionWithAHandler) {
    TKeysForm form;
    auto* list = new TActionList(&form);
    int ran = 0;
    struct Case {
        TShortCut key;
        bool enabled;
        bool handler;
        bool taken;
    } cases[] = {
        {ShortCut(0x1B, {}), true, true, true},
        {ShortCut(0x1B, {}), false, true, false}, // disabled: the key goes on to the control
        {ShortCut(0x1B, {}), true, false, false}, // no handler: likewise
        {0, true, true, false},                   // no shortcut matches no key
    };
    for (const Case& c : cases) {
        auto* action = new TAction(&form);
        action->SetActionList(list);
        action->ShortCut = c.key;
        action->Enabled = c.enabled;
        if (c.handler)
            action->OnExecute = [&](TObject*) { ++ran; };
        ran = 0;
        EXPECT_EQ(list->IsShortCut(c.key), c.taken) << c.key;
        EXPECT_EQ(ran, c.taken ? 1 : 0);
        // If it stayed, the enabled Esc action of the first case would take the key of the second.
        delete action; // leaves the list
        EXPECT_EQ(list->ActionCount(), 0);
    }
    EXPECT_FALSE(ActionListsTakeShortCut(&form, ShortCut(0x1B, {})));
}

TEST(ActionList, ActionsAndListsForgetEachOtherWhenFreed) {
    TKeysForm form;
    auto* first = new TActionList(&form);
    auto* second = new TActionList(&form);
    EXPECT_EQ(FirstActionList(&form), first);
    auto* action = new TAction(&form);
    action->SetActionList(first);
    // Joining the second list takes the action out of the first, so it is never in both.
    action->SetActionList(second);
    EXPECT_EQ(first->ActionCount(), 0);
    ASSERT_EQ(second->ActionCount(), 1);
    delete second;
    // Freeing a list does not free its actions; the action is still alive here and has lost its
    // link.
    EXPECT_EQ(action->ActionList(), nullptr);
    delete first;
    EXPECT_EQ(FirstActionList(&form), nullptr);
}

TEST(ActionList, ReadsActionsInsideTheListFromAFormFile) {
    // The reader creates components by class name, so both classes are registered before the tree
    // is read.
    RegisterComponentClass<TActionList>("TActionList");
    RegisterComponentClass<TAction>("TAction");
    const char* text = "object Main: TKeysForm\n"
                       "  object ActionList1: TActionList\n"
                       "    object ActionClose: TAction\n"
                       "      ShortCut = 27\n"
                       "      OnExecute = CloseExecute\n"
                       "    end\n"
                       "  end\n"
                       "end\n";
    TFormObject desc;
    std::string error;
    ASSERT_TRUE(ParseFormFile(text, desc, error)) << error;
    TKeysForm form;
    ReadComponentTree(&form, desc);
    TActionList* list = FirstActionList(&form);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ActionCount(), 1);
    EXPECT_EQ(list->Actions(0)->Name(), "ActionClose");
    // Although nested in the list, the action is owned by the form.
    EXPECT_EQ(list->Actions(0)->Owner(), &form);
    EXPECT_TRUE(ActionListsTakeShortCut(&form, 27));
    EXPECT_EQ(form.Closed, 1);
}

} // namespace
