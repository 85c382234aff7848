// Follower controls: up to nine controls of a form that belong to a host control visually (the
// browse buttons behind a path field, an edit and a unit label behind a check box). On every
// paint the host places them in a row on its right, each centred on the one before it; some
// hosts keep them enabled only while checked, hand parts of their caption to label followers
// ("%1", "%2" ... mark the cuts), or size button followers to their own height. The rules are
// portable, over plain boxes; the slots and the hosts are the Windows part.
#pragma once
#include <array>
#include <optional>
#include <string>

inline constexpr int FollowerSlotCount = 9;

struct TFollowerBox {
    bool Present = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Enabled = true;
};
using TFollowerRow = std::array<TFollowerBox, FollowerSlotCount>;

struct THostBox {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Places the present followers one behind the other from the host's right edge, gap pixels
// apart, each vertically centred on the one before it. With autoEnable (never at design time)
// a follower is enabled exactly while the host is enabled and checked.
void ArrangeFollowerRow(const THostBox& host, int gap, TFollowerRow& row, bool autoEnable,
                        bool designTime, bool hostEnabled, bool hostChecked);

// A caption with "%1" keeps the trimmed text before it; the label followers (the slots marked
// in isLabel, in order) get the following parts, cut at "%2", "%3"...; other slots are skipped
// and do not count. Labels is what each label is to show, none for a label left alone. A
// caption without "%1" is kept and touches no label.
struct TCaptionSplit {
    std::string Kept;
    std::array<std::optional<std::string>, FollowerSlotCount> Labels;
};
TCaptionSplit SplitFollowerCaption(const std::string& caption,
                                   const std::array<bool, FollowerSlotCount>& isLabel);

// A button follower sized to its edit host: a plain button as high as the edit, an image
// button at least as high as its image and S(5); either square when its caption is "..." or
// blank. Other kinds keep their size.
enum class TFollowerButtonKind { Other, Button, ImageButton };
struct TFollowerButton {
    TFollowerButtonKind Kind = TFollowerButtonKind::Other;
    int ImageHeight = -1; // of the image list, -1 without one
    bool DotsOrBlank = false;
    int Width = 0, Height = 0;
};
void SizeButtonToEdit(TFollowerButton& button, int editHeight, int (*scale)(int));
// "..." or a blank caption: the button becomes square.
bool IsDotsOrBlank(const std::string& caption);

// The automatic width of a check box or radio button: g is the box and its gap; text is the
// caption's width (for markup the painter's width, which counts from the client's left edge);
// borderRight the radio button's extra margin (unscaled).
enum class TCheckCaptionMode { Plain, Markup, Dark };
int CheckControlAutoWidth(TCheckCaptionMode mode, int g, int text, int borderRight,
                          int (*scale)(int));

#ifdef _WIN32
#include "platform/forms/controls.h"

// A button with an image list that sizes itself to an edit as an image button does.
class IVzImageButton {
public:
    virtual ~IVzImageButton() = default;
    // The image list's image height, -1 without an image list.
    virtual int ImageListHeight() const = 0;
};

// The nine slots of a host, MyNextControl1 to MyNextControl9 in form files. A slot empties
// when its control is freed.
class TVzFollowers {
public:
    explicit TVzFollowers(TComponent& host) : FHost(host) {}
    TVzFollowers(const TVzFollowers&) = delete;
    TVzFollowers& operator=(const TVzFollowers&) = delete;

    // slot: 1 to 9.
    TControl* Get(int slot) const;
    void Set(int slot, TControl* control);

    // The form-file names; true when name was one of the slots.
    bool SetProperty(const std::string& name, const std::string& value);
    // Finds the controls the form file named.
    void Loaded();
    void Notification(TComponent* component);

    // Places the row behind host (the edit's gap, 3 scaled pixels).
    void ArrangeNextControls(const TControl& host) const;
    // The other hosts' row (5 scaled pixels), with auto-enable when asked for.
    void ArrangeNextControlsAutoEnable(bool designTime, bool hostEnabled, bool hostChecked,
                                       const TControl& host, bool autoEnable) const;
    // Hands parts of caption to the label followers; the caption the host keeps.
    std::string SplitCaptionToNextControls(const std::string& caption) const;
    // Sizes a button follower to an edit's height.
    static void SizeToEdit(TControl& follower, int editHeight);

private:
    void ArrangeRow(const TControl& host, int gap, bool autoEnable, bool designTime,
                    bool hostEnabled, bool hostChecked) const;
    TComponent& FHost;
    std::array<TControl*, FollowerSlotCount> FSlots{};
    std::array<std::string, FollowerSlotCount> FNames;
};
// A control with the nine follower slots: the slots in form files, found when the form is
// read, emptied when their controls go.
template <typename Base> class TVzFollowerHost : public Base {
public:
    explicit TVzFollowerHost(TComponent* AOwner) : Base(AOwner), FFollowers(*this) {}

    TControl* MyNextControl(int slot) const { return FFollowers.Get(slot); }
    void SetMyNextControl(int slot, TControl* control) { FFollowers.Set(slot, control); }

    void SetProperty(const std::string& name, const TFormValue& value) override {
        if (!FFollowers.SetProperty(name, value.Str))
            Base::SetProperty(name, value);
    }
    void Loaded() override {
        FFollowers.Loaded();
        Base::Loaded();
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        Base::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove)
            FFollowers.Notification(AComponent);
    }
    TVzFollowers FFollowers;
};
#endif
