/*
 * Builds live components from a parsed form description. Factories are looked up by class name, so
 * a class must be registered before a form that names it is read. Creation runs depth first, and
 * Loaded is held back until the whole tree exists.
 */
#include "platform/forms/streaming.h"

#include <map>

namespace {

// Built on first use, so registrations made during static initialisation work in whatever order
// the files are initialised.
std::map<std::string, TComponentFactory>& Registry() {
    static std::map<std::string, TComponentFactory> registry;
    return registry;
}

void ReadProperties(TComponent* c, const TFormObject& desc) {
    for (const auto& [name, value] : desc.Properties)
        c->SetProperty(name, value);
}

void ReadChildren(TComponent* root, TComponent* parent, const TFormObject& desc,
                  std::vector<TComponent*>& read) {
    for (const TFormObject& child : desc.Children) {
        const auto it = Registry().find(child.ClassName);
        if (it == Registry().end())
            throw EFormError(child.Name + ": unknown class " + child.ClassName);
        TComponent* c = it->second(root, parent);
        c->BeginLoading();
        c->SetName(child.Name);
        // Recorded before its own children, so Loaded reaches a parent first: root, A, A's child,
        // then B.
        read.push_back(c);
        ReadProperties(c, child);
        ReadChildren(root, c, child, read);
    }
}

} // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
    Registry()[className] = std::move(factory);
}

bool IsComponentClassRegistered(const std::string& className) {
    return Registry().count(className) > 0;
}

void ReadComponentTree(TComponent* root, const TFormObject& desc) {
    if (desc.ClassName != root->ClassName())
        throw EFormError("form file of " + desc.ClassName + " given to " + root->ClassName());
    root->BeginLoading();
    root->SetName(desc.Name);
    std::vector<TComponent*> read{root};
    ReadProperties(root, desc);
    ReadChildren(root, root, desc, read);
    for (TComponent* c : read)
        c->Loaded();
}
