#include "controls/VzIconImage.h"

#include "platform/forms/streaming.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzIconImage>("TVzIconImage");
    return true;
}();

} // namespace

TVzIconImage::TVzIconImage(TComponent* AOwner) : TImage(AOwner) {
    FLink.OnChange = [this](TImageList* sender) { ImagesChanged(sender); };
    SetBounds(Left(), Top(), 16, 16);
}

TVzIconImage::~TVzIconImage() {
    if (FImages)
        FImages->UnRegisterChanges(&FLink);
}

void TVzIconImage::SetImages(TImageList* images) {
    if (FImages) {
        FImages->UnRegisterChanges(&FLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = images;
    if (FImages) {
        FImages->RegisterChanges(&FLink);
        FImages->FreeNotification(this);
        if (FImageIndex != -1)
            LoadPicture();
    } else {
        FImageIndex = -1;
    }
    Invalidate();
}

void TVzIconImage::SetImageIndex(int index) {
    FImageIndex = index;
    if (FImages && FImageIndex != -1)
        LoadPicture();
    Invalidate();
}

void TVzIconImage::LoadPicture() {
    const TColor background = Parent() ? Parent()->BackgroundColor() : clBtnFace;
    if (!FImages->GetBitmap(FImageIndex, Picture(), background))
        Picture().SetSize(0, 0);
}

void TVzIconImage::ImagesChanged(TImageList* Sender) {
    if (Sender != FImages)
        return;
    if (AutoSize)
        FLastWidth = -1;
    if (FImageIndex != -1)
        LoadPicture();
    Invalidate();
}

void TVzIconImage::Paint() {
    // A list of another image size is followed on the next paint: the control resizes now and
    // shows the image when it is painted again.
    if (AutoSize && FImages && FImages->Width() != FLastWidth) {
        FLastWidth = FImages->Width();
        if (FImageIndex != -1)
            LoadPicture();
        SetBounds(Left(), Top(), FImages->Width(), FImages->Height());
        Invalidate();
        return;
    }
    TImage::Paint();
}

void TVzIconImage::Notification(TComponent* AComponent, TOperation Operation) {
    TImage::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages) {
        FImages = nullptr;
        FImageIndex = -1;
    }
}

void TVzIconImage::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Images")
        FImagesName = value.Str; // found in Loaded, when the whole form is read
    else if (name == "ImageIndex")
        FImageIndex = value.AsInt();
    else
        TImage::SetProperty(name, value);
}

void TVzIconImage::Loaded() {
    TImage::Loaded();
    if (!FImagesName.empty()) {
        auto* images = FindNamedComponent<TImageList>(FImagesName, "Images");
        FImagesName.clear();
        SetImages(images);
    } else if (FImages && FImageIndex != -1) {
        LoadPicture();
    }
}
