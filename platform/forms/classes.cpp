/*
 * Links components into ownership trees and takes them apart again. A constructor registers the
 * new object with its owner. Free marks the whole subtree as going, runs BeforeDestruction and
 * deletes; the destructor then tells the linked components, frees the owned ones and leaves the
 * owner's list. Free-notification links are kept on both sides, so whichever end goes first can
 * undo the other's entry.
 */
#include "platform/forms/classes.h"

#include <algorithm>
#include <iterator>

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FDestroying = true;
    // Those who asked are told first, so they can drop their references.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The back link goes before the call, so other no longer lists this object when its own
        // destructor runs.
        auto& back = other->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty())
        Free(FComponents.back()); // the child removes itself from the list
}

void TComponent::InsertComponent(TComponent* c) {
    c->FOwner = this;
    FComponents.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
    // Components usually go last first (their owner frees them so), so the search starts at
    // the end and freeing many stays linear.
    const auto it = std::find(FComponents.rbegin(), FComponents.rend(), c);
    // A reverse iterator's base() lies one element further on, hence the next: with three
    // components and a match on the last, std::next(it).base() is begin() + 2.
    if (it != FComponents.rend())
        FComponents.erase(std::next(it).base());
    c->FOwner = nullptr;
    // This runs from c's base destructor, so c is by now only a TComponent: an override can
    // compare the pointer, but a dynamic_cast to a derived class gives null.
    Notification(c, TOperation::opRemove);
}

// Searches the directly owned components only; with duplicate names the one created first wins.
TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : FComponents)
        if (c->Name() == name)
            return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this)
        return;
    // Each side is checked by itself, so asking twice still leaves one entry per side.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end())
        FFreeNotifies.push_back(other);
    if (std::find(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this) ==
        other->FFreeNotifies.end())
        other->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other)
        return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), other),
                        FFreeNotifies.end());
    other->FFreeNotifies.erase(
        std::remove(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this),
        other->FFreeNotifies.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Tag")
        FTag = value.AsInt();
    else
        UnknownProperty(name);
}

void TComponent::UnknownProperty(const std::string& name) const {
    throw EFormError(FName + ": " + ClassName() + " has no property " + name);
}

const std::any* TComponent::FindHandler(const std::string& name) const {
    // The result points into the map node, so it stays valid while other handlers are bound.
    const auto it = FHandlers.find(name);
    return it == FHandlers.end() ? nullptr : &it->second;
}

void TComponent::Destroying() {
    if (FDestroying)
        return;
    FDestroying = true;
    for (TComponent* c : FComponents)
        c->Destroying();
}

void Free(TComponent* c) {
    if (!c)
        return;
    c->Destroying();
    c->BeforeDestruction();
    delete c;
}
