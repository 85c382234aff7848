/*
 * Connects a host's nine follower slots to real controls. Names read from a form file wait in
 * FNames until Loaded turns them into pointers; after that the host's paint copies the controls
 * into boxes, lets the portable rules work on them and writes back what changed. The slots do not
 * own their controls, so each one asks to be told when its control goes.
 */
#include "controls/VzFollowers.h"

#include "platform/forms/stdctrls.h"
#include "util/mytool_dpi.h"

TControl* TVzFollowers::Get(int slot) const {
    // A number outside 1 to 9 reads as an empty slot.
    return slot >= 1 && slot <= FollowerSlotCount ? FSlots[std::size_t(slot - 1)] : nullptr;
}

void TVzFollowers::Set(int slot, TControl* control) {
    if (slot < 1 || slot > FollowerSlotCount)
        return;
    FSlots[std::size_t(slot - 1)] = control;
    // The request makes the control report its removal to the host, whose Notification empties the
    // slot; without it the slot would keep a dangling pointer.
    if (control)
        control->FreeNotification(&FHost);
}

bool TVzFollowers::SetProperty(const std::string& name, const std::string& value) {
    const std::string prefix = "MyNextControl";
    // Exactly one character may follow the prefix. "MyNextControl0" and "MyNextControlA" pass this
    // test but fail the range check below, so the host hands them to its base class.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const int slot = name.back() - '0';
    if (slot < 1 || slot > FollowerSlotCount)
        return false;
    // Only the name is stored, since the control it refers to may come later in the form file.
    FNames[std::size_t(slot - 1)] = value;
    return true;
}

void TVzFollowers::Loaded() {
    for (int slot = 1; slot <= FollowerSlotCount; ++slot) {
        std::string& name = FNames[std::size_t(slot - 1)];
        // An empty name leaves the slot alone, so a control set from code survives. Clearing the
        // names afterwards keeps a second call from assigning them again.
        if (!name.empty())
            Set(slot, FHost.FindNamedComponent<TControl>(name, "MyNextControl"));
        name.clear();
    }
}

void TVzFollowers::Notification(TComponent* component) {
    // The loop goes on after a match because one control may sit in several slots.
    for (TControl*& c : FSlots)
        if (c == component)
            c = nullptr;
}

void TVzFollowers::ArrangeRow(const TControl& host, int gap, bool autoEnable, bool designTime,
                              bool hostEnabled, bool hostChecked) const {
    TFollowerRow row;
    // Positions are used as they are, without conversion, so the followers must share the host's
    // parent. Enabled is copied too, so that it comes back unchanged when auto-enable is off.
    for (std::size_t i = 0; i < FSlots.size(); ++i)
        if (const TControl* c = FSlots[i])
            row[i] = {true, c->Left(), c->Top(), c->Width(), c->Height(), c->Enabled()};
    ArrangeFollowerRow({host.Left(), host.Top(), host.Width(), host.Height()}, gap, row, autoEnable,
                       designTime, hostEnabled, hostChecked);
    // Written only where they differ, so that a row already in place causes no repaint.
    for (std::size_t i = 0; i < FSlots.size(); ++i) {
        TControl* c = FSlots[i];
        if (!c)
            continue;
        if (c->Left() != row[i].Left || c->Top() != row[i].Top) {
            c->SetBounds(row[i].Left, row[i].Top, c->Width(), c->Height());
            c->Invalidate();
        }
        if (c->Enabled() != row[i].Enabled)
            c->SetEnabled(row[i].Enabled);
    }
}

void TVzFollowers::ArrangeNextControls(const TControl& host) const {
    // With auto-enable off, the last three arguments have no effect.
    ArrangeRow(host, ScaleDpi(3), false, false, true, false);
}

void TVzFollowers::ArrangeNextControlsAutoEnable(bool designTime, bool hostEnabled,
                                                 bool hostChecked, const TControl& host,
                                                 bool autoEnable) const {
    ArrangeRow(host, ScaleDpi(5), autoEnable, designTime, hostEnabled, hostChecked);
}

std::string TVzFollowers::SplitCaptionToNextControls(const std::string& caption) const {
    std::array<bool, FollowerSlotCount> isLabel{};
    // An empty slot holds null, for which dynamic_cast gives null, so it does not count as a
    // label.
    for (std::size_t i = 0; i < FSlots.size(); ++i)
        isLabel[i] = dynamic_cast<TLabel*>(FSlots[i]) != nullptr;
    const TCaptionSplit split = SplitFollowerCaption(caption, isLabel);
    // Only slots marked as labels can have a value here, so the pointer is not null.
    for (std::size_t i = 0; i < FSlots.size(); ++i)
        if (split.Labels[i])
            FSlots[i]->SetCaption(*split.Labels[i]);
    return split.Kept;
}

void TVzFollowers::SizeToEdit(TControl& follower, int editHeight) {
    TFollowerButton b;
    b.Width = follower.Width();
    b.Height = follower.Height();
    b.DotsOrBlank = IsDotsOrBlank(follower.Caption());
    // The image button test comes first, so a control that is also a TButton gets room for its
    // image. A control of neither kind stays Other and keeps its size.
    if (auto* image = dynamic_cast<IVzImageButton*>(&follower)) {
        b.Kind = TFollowerButtonKind::ImageButton;
        b.ImageHeight = image->ImageListHeight();
    } else if (dynamic_cast<TButton*>(&follower)) {
        b.Kind = TFollowerButtonKind::Button;
    }
    SizeButtonToEdit(b, editHeight, ScaleDpi);
    // The edit calls this on every paint, so bounds are set only when the size really changes.
    if (b.Width != follower.Width() || b.Height != follower.Height())
        follower.SetBounds(follower.Left(), follower.Top(), b.Width, b.Height);
}
