/*
 * Sets up a themed panel as a group box, sending the caption to the header and letting one flag
 * choose between two themes.
 */
#include "controls/VzGroupBox.h"

#include "platform/forms/streaming.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzGroupBox>("TVzGroupBox");
    return true;
}();

} // namespace

TVzGroupBox::TVzGroupBox(TComponent* AOwner) : TVzPanel(AOwner) {
    SetMyTheme(TVzPanelTheme::ptGroupBox);
}

void TVzGroupBox::Setaaa_ThemeHeader(bool value) {
    FThemeHeader = value;
    SetMyTheme(value ? TVzPanelTheme::ptHeader : TVzPanelTheme::ptGroupBox);
}

void TVzGroupBox::SetCaption(const std::string& caption) {
    // The base caption is cleared through a qualified call, as a plain SetCaption would call
    // itself.
    SetMyHeaderCaption(caption);
    // Only the header shows the caption.
    TVzPanel::SetCaption("");
}

void TVzGroupBox::SetProperty(const std::string& name, const TFormValue& value) {
    // Only the flag is stored while the form is read; Loaded applies the theme afterwards, so the
    // flag overrides any theme set in between.
    if (name == "aaa_ThemeHeader")
        FThemeHeader = value.AsBool();
    else
        TVzPanel::SetProperty(name, value);
}

void TVzGroupBox::Loaded() {
    TVzPanel::Loaded();
    Setaaa_ThemeHeader(FThemeHeader);
}
