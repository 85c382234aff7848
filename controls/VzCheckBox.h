// The check box (and, in VzRadioButton, its twin the radio button) of the component library:
// the system's control with a caption that may be markup, painted by the program beside the
// native box; a width that can follow the caption; nine followers with auto-enable and the
// caption split; and a dark look. In markup and dark modes the first paint moves the text out
// of the native control (Caption then reads empty) and the control draws it itself.
#pragma once
#ifdef _WIN32
#include "controls/VzFollowers.h"
#include "platform/forms/customcontrols.h"
#include "platform/forms/stdctrls.h"

template <typename Base> class TVzCheckControl : public TVzFollowerHost<Base> {
public:
    explicit TVzCheckControl(TComponent* AOwner);
    ~TVzCheckControl() override;

    bool MyIsHtml() const { return FMyIsHtml; }
    void SetMyIsHtml(bool value);
    bool MyAutoSize() const { return FMyAutoSize; }
    void SetMyAutoSize(bool value);
    bool MyNextAutoEnable() const { return FMyNextAutoEnable; }
    void SetMyNextAutoEnable(bool value);

    // Both repaint the control, so that its followers follow the new state.
    void SetChecked(bool checked) override;
    void Click() override;

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    // The radio button's extra margin of its automatic width (unscaled).
    virtual int AutoSizeBorderRight() const { return 0; }
    void CreateParams(typename Base::TCreateParams& params) override;
    void EnabledChanged() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void AfterPaint();
    using TVzFollowerHost<Base>::FFollowers;
    bool FMyIsHtml = false;
    bool FMyAutoSize = false;
    bool FMyNextAutoEnable = false;
    std::string FMarkupCaption, FPlainCaption;
    TControlCanvas FCanvas;
};

class TVzCheckBox : public TVzCheckControl<TCheckBox> {
public:
    using TVzCheckControl::TVzCheckControl;
    std::string ClassName() const override { return "TVzCheckBox"; }
};
#endif
