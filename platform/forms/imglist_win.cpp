/*
 * Keeps pictures of one size in a common controls image list that Handle() creates on first need,
 * and tells the registered change links about changes. The methods that alter the pictures end in
 * Changed(), which calls the links at once or, inside an update bracket, leaves one call to the
 * closing EndUpdate. Lists and links point at each other, and whichever is destroyed first takes
 * itself out of the other. For a form file, SetProperty only stores the values and Loaded builds
 * the list from them.
 */
#include "platform/forms/imglist.h"

#include "platform/forms/canvas.h"

#include <algorithm>

#include "platform/text.h"

TChangeLink::~TChangeLink() {
    while (!FLists.empty())
        FLists.back()->UnRegisterChanges(this);
}

TImageList::~TImageList() {
    while (!FLinks.empty())
        UnRegisterChanges(FLinks.back());
    if (FHandle)
        ImageList_Destroy(FHandle);
}

// Both sides are recorded, and registering the same link again is ignored, so that it is called
// once per change.
void TImageList::RegisterChanges(TChangeLink* link) {
    if (!link || std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
        return;
    FLinks.push_back(link);
    link->FLists.push_back(this);
}

void TImageList::UnRegisterChanges(TChangeLink* link) {
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
    if (link)
        link->FLists.erase(std::remove(link->FLists.begin(), link->FLists.end(), this),
                           link->FLists.end());
}

// Brackets nest: after two BeginUpdate calls and three added icons, the first EndUpdate lowers the
// count to 1 and the second, reaching 0, calls the links once. An EndUpdate too many does nothing.
void TImageList::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
        // Cleared before the handlers run, or a handler with a bracket of its own would find it
        // set and start another round.
        FChangedInUpdate = false;
        Changed();
    }
}

void TImageList::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    // A copy: a handler may register or unregister links.
    const std::vector<TChangeLink*> links = FLinks;
    for (TChangeLink* link : links)
        if (link->OnChange)
            link->OnChange(this);
}

HIMAGELIST TImageList::Handle() const {
    if (!FHandle)
        FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, 12, 12);
    return FHandle;
}

// Only drops the list; the next Handle() creates one at the current size. Until then Count() is 0.
void TImageList::Recreate() {
    if (FHandle)
        ImageList_Destroy(FHandle);
    FHandle = nullptr;
}

void TImageList::SetSize(int width, int height) {
    if (width == FWidth && height == FHeight && FHandle) {
        Clear();
        return;
    }
    FWidth = width;
    FHeight = height;
    Recreate();
    Changed();
}

int TImageList::Count() const {
    return FHandle ? ImageList_GetImageCount(FHandle) : 0;
}

int TImageList::AddIcon(HICON icon) {
    if (!icon)
        return -1;
    const int index = ImageList_ReplaceIcon(Handle(), -1, icon);
    Changed();
    return index;
}

int TImageList::AddStrip(HBITMAP strip) {
    if (!strip)
        return -1;
    // The system works out the number of pictures from the strip's width: 64 pixels in a list of
    // width 16 append four, and with three already there the result is 3.
    const int index = ImageList_Add(Handle(), strip, nullptr);
    Changed();
    return index;
}

void TImageList::Clear() {
    if (FHandle)
        ImageList_RemoveAll(FHandle);
    Changed();
}

void TImageList::Assign(const TImageList& source) {
    if (&source == this)
        return;
    if (FHandle)
        ImageList_Destroy(FHandle);
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FHandle = source.FHandle ? ImageList_Duplicate(source.FHandle) : nullptr;
    Changed();
}

// Goes from the end because a removal moves the later pictures down: with five pictures and a
// count of 3, indexes 4 and 3 go. A negative count empties the list.
void TImageList::TruncateTo(int count) {
    for (int i = Count() - 1; i >= std::max(0, count); --i)
        ImageList_Remove(FHandle, i);
    Changed();
}

bool TImageList::Draw(HDC dc, int x, int y, int index, bool enabled) const {
    if (index < 0 || index >= Count())
        return false;
    IMAGELISTDRAWPARAMS params{};
    params.cbSize = sizeof(params);
    params.himl = FHandle;
    params.i = index;
    params.hdcDst = dc;
    params.x = x;
    params.y = y;
    params.rgbBk = CLR_NONE;
    params.rgbFg = CLR_DEFAULT;
    params.fStyle = ILD_TRANSPARENT;
    params.fState = enabled ? ILS_NORMAL : ILS_SATURATE;
    return ImageList_DrawIndirect(&params) != FALSE;
}

HICON TImageList::GetIcon(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return ImageList_GetIcon(FHandle, index, ILD_TRANSPARENT);
}

bool TImageList::GetBitmap(int index, TBitmap& bitmap, TColor background) const {
    if (index < 0 || index >= Count())
        return false;
    bitmap.SetSize(FWidth, FHeight);
    TCanvas& canvas = bitmap.Canvas();
    // The background goes in first because the picture is drawn transparently over it.
    canvas.Brush().SetColor(background);
    canvas.FillRect({0, 0, FWidth, FHeight});
    return Draw(canvas.Handle(), 0, 0, index, true);
}

void TImageList::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Width")
        FWidth = value.AsInt();
    else if (name == "Height")
        FHeight = value.AsInt();
    else if (name == "Bitmap")
        FBitmapName = value.Str;
    else if (name == "Icon")
        FIconName = value.Str;
    else
        TComponent::SetProperty(name, value);
}

void TImageList::Loaded() {
    TComponent::Loaded();
    Recreate();
    // With both names set, the icon becomes picture 0 and the strip starts at 1.
    if (!FIconName.empty()) {
        const HICON icon =
            static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), Utf8ToWide(FIconName).c_str(),
                                          IMAGE_ICON, FWidth, FHeight, 0));
        if (!icon)
            throw EFormError(Name() + ": no icon resource " + FIconName);
        AddIcon(icon);
        DestroyIcon(icon);
    }
    if (FBitmapName.empty())
        return;
    // A DIB section keeps the strip's own 32-bit pixels, alpha included, instead of converting
    // them to the screen's format.
    const HBITMAP strip =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Utf8ToWide(FBitmapName).c_str(),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!strip)
        throw EFormError(Name() + ": no bitmap resource " + FBitmapName);
    const int first = AddStrip(strip);
    // The list has copied the pixels; deleting before the check frees the strip on the failing
    // path too.
    DeleteObject(strip);
    if (first < 0)
        throw EFormError(Name() + ": the bitmap " + FBitmapName + " does not fit the image list");
}

void ReplaceImageList(TImageList*& field, TImageList* images, TChangeLink& link,
                      TComponent& watcher) {
    if (field)
        field->UnRegisterChanges(&link);
    field = images;
    if (field) {
        field->RegisterChanges(&link);
        field->FreeNotification(&watcher);
    }
}
