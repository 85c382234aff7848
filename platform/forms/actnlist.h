#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/menus.h"

#include <vector>

class TActionList;

// A command with a shortcut key. Its action list runs it when the key is pressed anywhere in the
// list's form, before the focused control sees the key.
class TAction : public TComponent {
public:
    using TComponent::TComponent;
    ~TAction() override;
    std::string ClassName() const override { return "TAction"; }

    TShortCut ShortCut = 0;
    bool Enabled = true;
    TNotifyEvent OnExecute;

    TActionList* ActionList() const { return FActionList; }
    // Moves the action into another list (or out of any, with nullptr).
    void SetActionList(TActionList* list);
    // Runs OnExecute; false when the action is disabled or has no handler.
    bool Execute();

    void SetProperty(const std::string& name, const TFormValue& value) override;
    // In a form file the actions sit inside their list's block.
    void SetParentComponent(TComponent* parent) override;

private:
    friend class TActionList;
    TActionList* FActionList = nullptr;
};

class TActionList : public TComponent {
public:
    using TComponent::TComponent;
    ~TActionList() override;
    std::string ClassName() const override { return "TActionList"; }

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TAction* Actions(int index) const { return FActions[index]; }
    // The first action with this shortcut, enabled or not; nullptr when none has it.
    TAction* FindShortCut(TShortCut shortCut) const;
    // Executes the first action with this shortcut: true when it ran. A disabled action, or
    // one without a handler, leaves the key to the focused control.
    bool IsShortCut(TShortCut shortCut) const;

private:
    friend class TAction;
    std::vector<TAction*> FActions;
};

// The first action list that the component owns; nullptr when it owns none.
TActionList* FirstActionList(const TComponent* owner);
// Offers a key to every action list of the form, in creation order: true when one took it.
bool ActionListsTakeShortCut(const TComponent* form, TShortCut shortCut);
