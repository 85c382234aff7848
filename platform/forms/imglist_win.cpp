#include "platform/forms/imglist.h"

#include <algorithm>

#include "platform/text.h"

TImageList::~TImageList() {
    if (FHandle)
        ImageList_Destroy(FHandle);
}

HIMAGELIST TImageList::Handle() const {
    if (!FHandle)
        FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, 12, 12);
    return FHandle;
}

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
}

int TImageList::Count() const {
    return FHandle ? ImageList_GetImageCount(FHandle) : 0;
}

int TImageList::AddIcon(HICON icon) {
    if (!icon)
        return -1;
    return ImageList_ReplaceIcon(Handle(), -1, icon);
}

int TImageList::AddStrip(HBITMAP strip) {
    if (!strip)
        return -1;
    return ImageList_Add(Handle(), strip, nullptr);
}

void TImageList::Clear() {
    if (FHandle)
        ImageList_RemoveAll(FHandle);
}

void TImageList::Assign(const TImageList& source) {
    if (&source == this)
        return;
    if (FHandle)
        ImageList_Destroy(FHandle);
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FHandle = source.FHandle ? ImageList_Duplicate(source.FHandle) : nullptr;
}

void TImageList::TruncateTo(int count) {
    for (int i = Count() - 1; i >= std::max(0, count); --i)
        ImageList_Remove(FHandle, i);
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
    const HBITMAP strip =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Utf8ToWide(FBitmapName).c_str(),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!strip)
        throw EFormError(Name() + ": no bitmap resource " + FBitmapName);
    const int first = AddStrip(strip);
    DeleteObject(strip);
    if (first < 0)
        throw EFormError(Name() + ": the bitmap " + FBitmapName + " does not fit the image list");
}
