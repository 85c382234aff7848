#include "controls/mySkinToolbar.h"

#include "platform/forms/imglist.h"
#include "platform/gdiscopes.h"
#include "util/mytool_dpi.h"
#include "util/mytool_icons.h"

void ScaleImageListFromOriginal(TImageList& images, TImageList& unscaled, int designSize) {
    if (unscaled.Count() == 0)
        unscaled.Assign(images);
    const int size = IconSizeForDpi(designSize);
    images.SetSize(size, size); // a new size empties the list
    images.Clear();
    for (int i = 0; i < unscaled.Count(); ++i) {
        TIconHandle icon(unscaled.GetIcon(i));
        TIconPixels pixels;
        if (!icon || !IconToPixels(icon.Get(), pixels)) {
            // Every picture keeps its index: one that cannot be redrawn is added as it is.
            images.AddIcon(icon.Get());
            continue;
        }
        if (pixels.Width != size)
            pixels = ScaleIconPixels(pixels, size);
        TIconHandle scaled(PixelsToIcon(pixels));
        images.AddIcon(scaled.Get());
    }
}
