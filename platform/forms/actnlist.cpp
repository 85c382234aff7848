/*
 * Links commands to action lists and turns a pressed key into the run of one command.
 * ActionListsTakeShortCut asks the form's lists in turn, a list looks up its first action with
 * that key, and Execute calls the handler. The link is stored on both sides, FActionList and
 * FActions, and neither side owns the other.
 */
#include "platform/forms/actnlist.h"

#include <algorithm>

TAction::~TAction() {
    SetActionList(nullptr);
}

void TAction::SetActionList(TActionList* list) {
    if (list == FActionList)
        return;
    // Leaves the old list before joining the new one. With the early return above, FActions holds
    // an action at most once.
    if (FActionList)
        std::erase(FActionList->FActions, this);
    FActionList = list;
    if (list)
        list->FActions.push_back(this);
}

bool TAction::Execute() {
    if (!Enabled || !OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TAction::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "ShortCut")
        ShortCut = static_cast<TShortCut>(value.AsInt());
    else if (name == "Enabled")
        Enabled = value.AsBool();
    else if (name == "OnExecute")
        SetEventProperty(OnExecute, name, value);
    else
        TComponent::SetProperty(name, value);
}

void TAction::SetParentComponent(TComponent* parent) {
    if (auto* list = dynamic_cast<TActionList*>(parent))
        SetActionList(list);
}

TActionList::~TActionList() {
    // Actions may outlive their list; without this their destructors would reach into the freed
    // FActions.
    for (TAction* action : FActions)
        action->FActionList = nullptr;
}

TAction* TActionList::FindShortCut(TShortCut shortCut) const {
    // 0 stands for no shortcut and would match any action without one.
    if (shortCut == 0)
        return nullptr;
    const auto it = std::find_if(FActions.begin(), FActions.end(),
                                 [&](const TAction* a) { return a->ShortCut == shortCut; });
    return it == FActions.end() ? nullptr : *it;
}

bool TActionList::IsShortCut(TShortCut shortCut) const {
    TAction* action = FindShortCut(shortCut);
    return action && action->Execute();
}

TActionList* FirstActionList(const TComponent* owner) {
    for (TComponent* c : owner->Components())
        if (auto* list = dynamic_cast<TActionList*>(c))
            return list;
    return nullptr;
}

bool ActionListsTakeShortCut(const TComponent* form, TShortCut shortCut) {
    // Returns as soon as one action ran: it may have freed components of the form.
    for (TComponent* c : form->Components())
        if (auto* list = dynamic_cast<TActionList*>(c); list && list->IsShortCut(shortCut))
            return true;
    return false;
}
