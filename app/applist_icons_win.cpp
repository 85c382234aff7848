// The icons of the main form's small image list, as the configuration loading sees them.
#include "app/applist_system.h"

#include "platform/forms/imglist.h"
#include "platform/sysutils.h"
#include "util/mytool_icons.h"

namespace {

// Owns its HICON and destroys it on release, which is why copying is disabled: two owners would
// destroy the same handle.
class TWinAppIcon final : public TAppIcon {
public:
    explicit TWinAppIcon(HICON icon) { Take(icon); }
    ~TWinAppIcon() override { Release(); }
    TWinAppIcon(const TWinAppIcon&) = delete;
    TWinAppIcon& operator=(const TWinAppIcon&) = delete;

    bool Valid() const override { return IsValidIconHandle(FIcon); }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // The scaled icon is complete before the old one is released, so either exception leaves this
    // object with its old icon and size.
    void ScaleTo(int size) override {
        TIconPixels image;
        if (!IconToPixels(FIcon, image))
            throw Exception("The icon cannot be read");
        const HICON scaled = PixelsToIcon(ScaleIconPixels(image, size));
        if (!scaled)
            throw Exception("The icon cannot be redrawn");
        Release();
        Take(scaled);
    }
    std::string ToIcoBytes() const override { return IconToIcoBytes(FIcon); }
    HICON Handle() const { return FIcon; }

private:
    void Take(HICON icon) {
        FIcon = icon;
        // The sizes stay 0 when the icon is invalid or its bitmaps cannot be read, so a caller's
        // size test fails instead of using a stale width.
        FWidth = FHeight = 0;
        ICONINFO info{};
        if (!Valid() || !GetIconInfo(FIcon, &info))
            return;
        BITMAP bm{};
        if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) {
            FWidth = bm.bmWidth;
            FHeight = bm.bmHeight;
        } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof bm, &bm)) {
            FWidth = bm.bmWidth;
            // An icon without a colour bitmap has its AND and XOR masks stacked in one bitmap, so
            // a 16x32 mask means a 16x16 icon.
            FHeight = bm.bmHeight / 2;
        }
        // GetIconInfo creates both bitmaps for the caller; left undeleted, they would leak GDI
        // handles on each call.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    void Release() {
        if (Valid())
            DestroyIcon(FIcon);
        FIcon = nullptr;
    }

    HICON FIcon = nullptr;
    int FWidth = 0;
    int FHeight = 0;
};

class TImageListIconSource final : public TAppIconSource {
public:
    explicit TImageListIconSource(TImageList& list) : FList(list) {}

    int IconSize() const override { return FList.Width(); }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) override {
        const HICON icon = IconFromIcoBytes(bytes, IconSize());
        if (!icon)
            throw Exception("The bytes hold no icon");
        return std::make_unique<TWinAppIcon>(icon);
    }
    // Unlike FromIcoBytes this does not throw for an invalid handle: the result is a non-null
    // object whose Valid() must be tested.
    std::unique_ptr<TAppIcon> Extract(const std::string& file, int size) override {
        return std::make_unique<TWinAppIcon>(ExtractIconAtSize(file, size));
    }
    int Append(const TAppIcon& icon) override {
        // The cast holds only for icons that FromIcoBytes or Extract made.
        const int index = FList.AddIcon(static_cast<const TWinAppIcon&>(icon).Handle());
        // AssignImageIndex catches this and gives the entry ImageIndexProgram instead.
        if (index < 0)
            throw Exception("The icon cannot be added to the image list");
        return index;
    }

private:
    // Borrowed: the image list must outlive this source.
    TImageList& FList;
};

} // namespace

std::unique_ptr<TAppIconSource> MakeImageListIconSource(TImageList& list) {
    return std::make_unique<TImageListIconSource>(list);
}
