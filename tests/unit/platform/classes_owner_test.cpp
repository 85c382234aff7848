// The owner model: what an owner frees, in which order, and what a component freed before its
// owner leaves behind. Natively these run under AddressSanitizer, which catches a second free or
// a notification sent to a freed component.
#include "platform/forms/classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> freed_;

class TPart : public TComponent {
public:
    TPart(TComponent* AOwner, const std::string& name) : TComponent(AOwner) { SetName(name); }
    ~TPart() override {
        freed_.push_back(Name());
        Free(FreeAsItGoes);
    }
    std::string ClassName() const override { return "TPart"; }
    // Another component that this one frees in its destructor.
    TComponent* FreeAsItGoes = nullptr;
    std::vector<std::string> Removed;

protected:
    void Notification(TComponent* c, TOperation op) override {
        if (op == TOperation::opRemove)
            Removed.push_back(c->Name());
    }
};

std::vector<std::string> NamesOf(const std::vector<TComponent*>& components) {
    std::vector<std::string> names;
    for (const TComponent* c : components)
        names.push_back(c->Name());
    return names;
}

using Names = std::vector<std::string>;

TEST(Ownership, AComponentFreedEarlyLeavesItsOwnersList) {
    const struct Case {
        int Index;
        Names Left, FreedWithOwner;
    } cases[] = {
        {0, {"b", "c", "d"}, {"owner", "d", "c", "b"}},
        {1, {"a", "c", "d"}, {"owner", "d", "c", "a"}},
        {3, {"a", "b", "c"}, {"owner", "c", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        auto* owner = new TPart(nullptr, "owner");
        std::vector<TPart*> parts;
        for (const char* name : {"a", "b", "c", "d"})
            parts.push_back(new TPart(owner, name));
        const std::string early = parts[c.Index]->Name();
        freed_.clear();
        Free(parts[c.Index]);
        EXPECT_EQ(freed_, Names{early});
        EXPECT_EQ(NamesOf(owner->Components()), c.Left);
        EXPECT_EQ(owner->FindComponent(early), nullptr);
        EXPECT_EQ(owner->Removed, Names{early}) << "the owner is told";

        freed_.clear();
        Free(owner);
        EXPECT_EQ(freed_, c.FreedWithOwner) << "the rest once each, last first";
    }
}

TEST(Ownership, AComponentMayFreeASiblingWhileItsOwnerFreesThem) {
    auto* owner = new TPart(nullptr, "owner");
    auto* a = new TPart(owner, "a");
    auto* b = new TPart(owner, "b");
    auto* c = new TPart(owner, "c");
    c->FreeAsItGoes = a;
    (void)b;
    freed_.clear();
    Free(owner);
    EXPECT_EQ(freed_, (Names{"owner", "c", "a", "b"}));
}

TEST(Ownership, AFreedComponentIsNoLongerToldOfOthers) {
    TPart owner(nullptr, "owner");
    auto* watcher = new TPart(&owner, "watcher");
    auto* target = new TPart(nullptr, "target");
    watcher->FreeNotification(target);
    Free(watcher); // goes first: the target forgets it
    EXPECT_EQ(target->Removed, Names{"watcher"});
    Free(target); // tells no one
    EXPECT_EQ(owner.Removed, Names{"watcher"});
}

} // namespace
