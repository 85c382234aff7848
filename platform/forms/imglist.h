// Image lists: pictures of one size with alpha, added as icons or read from an image strip in
// the program's resources (a 32-bit bitmap of the pictures side by side).
#pragma once
#include "platform/forms/classes.h"
#include "platform/graphics.h"

#include <functional>
#include <string>
#include <vector>

class TBitmap;
class TImageList;

// Told of every change of the image lists it is registered with (images added, removed,
// replaced, resized).
class TChangeLink {
public:
    ~TChangeLink();
    std::function<void(TImageList* Sender)> OnChange;

private:
    friend class TImageList;
    std::vector<TImageList*> FLists;
};

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}
    ~TImageList() override;
    std::string ClassName() const override { return "TImageList"; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size empties the list.
    void SetSize(int width, int height);
    int Count() const;
    // Appends the icon, drawn at the list's size with its alpha; its index, or -1 when it could
    // not be added. The caller keeps the icon.
    int AddIcon(HICON icon);
    // Appends the pictures of a bitmap strip (its width a multiple of the list's); the index of
    // the first, or -1. The caller keeps the bitmap.
    int AddStrip(HBITMAP strip);
    void Clear();
    // The size and a copy of every picture of source.
    void Assign(const TImageList& source);
    // Removes the pictures from index count on, so that the first count stay.
    void TruncateTo(int count);
    // Draws a picture, greyed when not enabled; false for an index outside the list.
    bool Draw(HDC dc, int x, int y, int index, bool enabled = true) const;
    // A copy of a picture as an icon (the caller owns it); null for an index outside the list.
    HICON GetIcon(int index) const;
    // The picture drawn into bitmap, sized to the list and filled with background first; false
    // for an index outside the list.
    bool GetBitmap(int index, TBitmap& bitmap, TColor background) const;

    // Change links: told after each change, once per update bracket.
    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    HIMAGELIST Handle() const;

    // Form files: Width, Height, Bitmap naming a BITMAP resource of the program, and Icon naming
    // an ICON resource, added at the list's size.
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

private:
    void Recreate();
    void Changed();
    std::vector<TChangeLink*> FLinks;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;

    int FWidth = 16;
    int FHeight = 16;
    std::string FBitmapName;
    std::string FIconName;
    mutable HIMAGELIST FHandle = nullptr;
};

// Moves link from the list in field to images, which tells watcher when it is freed.
void ReplaceImageList(TImageList*& field, TImageList* images, TChangeLink& link,
                      TComponent& watcher);
