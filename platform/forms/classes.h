// The object model of the class library: objects with a class name, components with an owner
// that frees them, and the event types.
#pragma once
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sysutils.h"

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TFormValue;

enum class TOperation { opInsert, opRemove };

// A component is created with an owner, which frees it. Owned components are kept in creation
// order and freed in reverse order.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    const std::vector<TComponent*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* FindComponent(const std::string& name) const;
    // The component of that name and class among the components of the owner chain, for a
    // form-file property that names one (resolved in Loaded, when the whole form is read);
    // raises EFormError "<Name>.<property>: no component named <name>" when there is none.
    template <typename T>
    T* FindNamedComponent(const std::string& name, const char* property) const;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }

    bool IsLoading() const { return FLoading; }
    bool IsDestroying() const { return FDestroying; }
    // Marks the component and all it owns as going, before any of it is freed (Free does it), so
    // that the owned ones fire no events while they are taken apart one by one.
    void Destroying();

    // Asks to be told (Notification with opRemove) when the other component is freed, so that
    // references to it can be cleared.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Streaming from form files: one property, then Loaded once the whole form is read.
    virtual void SetProperty(const std::string& name, const TFormValue& value);
    virtual void Loaded() { FLoading = false; }
    void BeginLoading() { FLoading = true; }
    // The component whose form-file block holds this one; controls take it as their parent.
    virtual void SetParentComponent(TComponent*) {}
    // Runs before the destructor, while the most derived class is still whole (the owner calls
    // it for each owned component, Free for a single one): forms fire OnDestroy here.
    virtual void BeforeDestruction() {}

    // Event handlers that a form class declares, found by the name a form file gives.
    template <typename Fn> void BindHandler(const std::string& name, Fn handler) {
        FHandlers[name] = std::any(handler);
    }
    const std::any* FindHandler(const std::string& name) const;

protected:
    // Frees the owned components, last first. The destructor does it; a class whose owned
    // components need its own members while they go calls it in its own destructor.
    void DestroyComponents();
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Sets an event from a form file value: the handler of that name on the owner chain.
    template <typename Fn>
    void SetEventProperty(Fn& event, const std::string& propName, const TFormValue& value);
    [[noreturn]] void UnknownProperty(const std::string& name) const;

private:
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::map<std::string, std::any> FHandlers;
    std::string FName;
    intptr_t FTag = 0;
    bool FLoading = false;
    bool FDestroying = false;
};

// Frees a component the way its owner would: Destroying, BeforeDestruction, then delete.
void Free(TComponent* c);

// Raised when a form file cannot be applied (unknown class, property or handler).
class EFormError : public Exception {
public:
    using Exception::Exception;
};

// Raised when an operation does not fit the component, such as a control of the wrong kind put
// into a container that only takes its own pages.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

#include "platform/forms/formfile.h"

// The component that form owns under name, as a T: how a form class finds the parts that its
// form file made. Raises EFormError when the file has no part of that name and class.
template <typename T> T* FormPart(const TComponent& form, const std::string& name) {
    if (auto* part = dynamic_cast<T*>(form.FindComponent(name)))
        return part;
    throw EFormError(form.ClassName() + ": the form file lacks " + name);
}

template <typename Fn>
void TComponent::SetEventProperty(Fn& event, const std::string& propName, const TFormValue& value) {
    const std::string& handlerName = value.Str;
    for (const TComponent* c = this; c; c = c->Owner()) {
        if (const std::any* h = c->FindHandler(handlerName)) {
            if (const Fn* fn = std::any_cast<Fn>(h)) {
                event = *fn;
                return;
            }
            throw EFormError(FName + "." + propName + ": handler " + handlerName +
                             " has another signature");
        }
    }
    throw EFormError(FName + "." + propName + ": no handler named " + handlerName);
}

template <typename T>
T* TComponent::FindNamedComponent(const std::string& name, const char* property) const {
    for (const TComponent* c = Owner(); c; c = c->Owner())
        if (T* found = dynamic_cast<T*>(c->FindComponent(name)))
            return found;
    throw EFormError(FName + "." + property + ": no component named " + name);
}
