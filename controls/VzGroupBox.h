// The group box: a themed panel in the group-box (or header) theme whose Caption is the panel's
// header caption; the panel's own centred caption stays empty.
#pragma once
#ifdef _WIN32
#include "controls/VzPanel.h"

class TVzGroupBox : public TVzPanel {
public:
    explicit TVzGroupBox(TComponent* AOwner);
    std::string ClassName() const override { return "TVzGroupBox"; }

    // The header theme (ptHeader) instead of the group-box theme (ptGroupBox).
    bool aaa_ThemeHeader() const { return FThemeHeader; }
    void Setaaa_ThemeHeader(bool value);
    // The header caption.
    void SetCaption(const std::string& caption) override;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

private:
    bool FThemeHeader = false;
};
#endif
