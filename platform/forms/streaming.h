// Building a component tree from a form file: classes are created by name, every component is
// owned by the form, controls get the control they stand in as their parent.
#pragma once
#include "platform/forms/classes.h"

#include <functional>
#include <string>

// Creates a component of a class: owner is the form being read, parent the component whose
// "object" block holds it.
using TComponentFactory = std::function<TComponent*(TComponent* owner, TComponent* parent)>;

void RegisterComponentClass(const std::string& className, TComponentFactory factory);
bool IsComponentClassRegistered(const std::string& className);

template <typename T> void RegisterComponentClass(const std::string& className) {
    RegisterComponentClass(className, [](TComponent* owner, TComponent* parent) -> TComponent* {
        T* c = new T(owner);
        c->SetParentComponent(parent);
        return c;
    });
}

// Applies a form file to an existing root (the form itself): the root's properties, then its
// children, created by class name and owned by the root; finally Loaded on the root and on
// every component that was read, in reading order. Raises EFormError when the file names an
// unknown class, property or handler, or a class other than the root's.
void ReadComponentTree(TComponent* root, const TFormObject& desc);
