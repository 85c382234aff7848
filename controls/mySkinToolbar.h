// The toolbar skin's unit: for now the image-list scaling that it holds, which rebuilds an image
// list at the icon size for the screen's density from an unscaled copy.
#pragma once

#ifdef _WIN32
class TImageList;

// Rebuilds images at the icon size for designSize at the screen's density, from unscaled: an
// empty unscaled copy first receives the images as they are (so the first call keeps them at
// their design size), and every rebuild starts from that copy, never from scaled images.
void ScaleImageListFromOriginal(TImageList& images, TImageList& unscaled, int designSize);
#endif
