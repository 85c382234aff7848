/*
 * Shows a modal dialog in one of several kinds and turns what the user did into a return value.
 * The dialog routines go through RunTaskDialog, which creates the form, stores its setup, fills in
 * the texts, shows it and reads the result before freeing it. FormCreate looks up the controls;
 * FormShow later builds the items and buttons for the stored kind, then sizes and places the
 * window. The button handlers record a one-based tag and call Close, and FormCloseQuery judges
 * from the recorded fields whether the dialog may go.
 */
#include "controls/myTaskDialog.h"

#include "controls/VzHtmLabel.h"
#include "controls/VzIconImage.h"
#include "controls/VzPanel.h"
#include "controls/VzRadioButton.h"
#include "controls/VzToolButton.h"
#include "controls/mycolors.h"
#include "controls/vzProgress.h"
#include "markup/gdihtmlcanvas.h"
#include "platform/forms/actnlist.h"
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"

namespace {

// The library's classes that the form file names: registering them here links their units
// with the dialog, as its form needs them.
const bool Registered = [] {
    RegisterComponentClass<TVzHtmLabel>("TVzHtmLabel");
    RegisterComponentClass<TVzIconImage>("TVzIconImage");
    RegisterComponentClass<TVzPanel>("TVzPanel");
    return true;
}();

const std::string OkText = "OK";
// CreateDialogButtons compares captions with this exact text: a button that carries it lets Esc
// close the dialog, while one reading "cancel" does not.
const std::string CancelText = "Cancel";

int MonitorCount() {
    // A count function installed through TaskDialogMonitorCount takes precedence over the screen.
    // With neither, the answer is 1 and FormShow skips its placement for several monitors.
    if (const auto& count = TaskDialogMonitorCount())
        return count();
    return Screen ? Screen->MonitorCount() : 1;
}

// The form's restored bounds, also while it is minimised or hidden.
TRect RestoredBounds(TForm& form) {
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires length to be set beforehand. A form without a window handle, or
    // a failed call, falls back to the form's own bounds.
    placement.length = sizeof placement;
    if (!form.HandleAllocated() || !GetWindowPlacement(form.Handle(), &placement))
        return form.BoundsRect();
    const RECT& r = placement.rcNormalPosition;
    return {r.left, r.top, r.right, r.bottom};
}

// One showing of the dialog: made, set up by the caller, shown modally, read and freed, with
// the progress window's keep-on-top flag off meanwhile and restored whatever happens.
template <typename Read>
auto RunTaskDialog(TComponent* owner, TTaskDialogKind kind, const std::string& title,
                   const std::string& text, const std::vector<std::string>& items,
                   const std::vector<std::string>& buttons, int defaultItem, bool topmost,
                   const std::function<void(TMyTaskDialog&)>& prepare, Read read) {
    // Members are initialised in order, so the flag is off before the dialog exists, and the
    // destructor frees the dialog before putting the flag back. It also runs when creating the
    // form, prepare or read throws; Dialog is still null if creation failed.
    struct TGuard {
        bool OldFlag = SetProgressStayOnTop(false);
        TMyTaskDialog* Dialog = nullptr;
        ~TGuard() {
            if (Dialog)
                Free(Dialog);
            SetProgressStayOnTop(OldFlag);
        }
    } guard;
    guard.Dialog = CreateForm<TMyTaskDialog>(owner);
    TMyTaskDialog& dialog = *guard.Dialog;
    // This only stores the setup. Items and buttons are made in FormShow, so prepare finds the
    // form file's controls but none of the generated ones.
    dialog.SetupTaskDialog(kind, items, buttons, true, defaultItem);
    dialog.SetTopmost(topmost);
    dialog.RzPanelHeader->SetCaption(title);
    dialog.VzHtmLabel1->SetCaption(PrepareDialogText(text));
    if (prepare)
        prepare(dialog);
    dialog.ShowModal();
    // The result is built before the guard's destructor frees the dialog, and the auto return type
    // yields a value, not a reference into the freed form.
    return read(dialog);
}

TForm* MainFormOrNone() {
    return Application ? Application->MainForm() : nullptr;
}

} // namespace

// ---- the routines ----

void MessageDialogEx(const std::string& title, const std::string& text, bool topmost) {
    RunTaskDialog(nullptr, TTaskDialogKind::Message, title, text, {}, {OkText}, 0, topmost, nullptr,
                  [](TMyTaskDialog&) { return 0; });
}

int ChoiceDialogEx(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons, bool topmost) {
    // A dialog without a button could never close: it gets "OK".
    const std::vector<std::string> captions = buttons.empty() ? std::vector{OkText} : buttons;
    return RunTaskDialog(MainFormOrNone(), TTaskDialogKind::ButtonChoice, title, text, {}, captions,
                         0, topmost, nullptr, [](TMyTaskDialog& dialog) {
                             return TaskDialogResult(dialog.Kind(), dialog.ButtonResult(),
                                                     dialog.ChosenItem(), dialog.CommandResult());
                         });
}

int RadioChoiceDialogEx(const std::string& title, const std::string& text,
                        const std::vector<std::string>& items, int defaultIndex, bool topmost) {
    // defaultIndex counts from 0 while the recorded choice counts from 1: a default of 1 checks
    // the second item and records 2.
    return RunTaskDialog(nullptr, TTaskDialogKind::RadioChoice, title, text, items,
                         {OkText, CancelText}, defaultIndex, topmost, nullptr,
                         [](TMyTaskDialog& dialog) {
                             return TaskDialogResult(dialog.Kind(), dialog.ButtonResult(),
                                                     dialog.ChosenItem(), dialog.CommandResult());
                         });
}

bool InputDialogEx(const std::string& title, const std::string& text, std::string& value,
                   bool topmost) {
    return RunTaskDialog(
        nullptr, TTaskDialogKind::TextInput, title, text, {}, {OkText, CancelText}, 0, topmost,
        [&](TMyTaskDialog& dialog) { dialog.dfInput->SetText(value); },
        [&](TMyTaskDialog& dialog) {
            // OK is the first caption and so has tag 1, Cancel has 2. On a result other than 1,
            // value keeps the text it came in with; otherwise it is read here, while the dialog
            // still exists.
            if (TaskDialogResult(dialog.Kind(), dialog.ButtonResult(), dialog.ChosenItem(),
                                 dialog.CommandResult()) != 1)
                return false;
            value = dialog.dfInput->Text();
            return true;
        });
}

void MessageDialog(const std::string& title, const std::string& text) {
    MessageDialogEx(title, text, false);
}

void MessageDialogTopmost(const std::string& title, const std::string& text) {
    MessageDialogEx(title, text, true);
}

int ChoiceDialog(const std::string& title, const std::string& text,
                 const std::vector<std::string>& buttons) {
    return ChoiceDialogEx(title, text, buttons, false);
}

int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons) {
    return ChoiceDialogEx(title, text, buttons, true);
}

int RadioChoiceDialog(const std::string& title, const std::string& text,
                      const std::vector<std::string>& items, int defaultIndex) {
    return RadioChoiceDialogEx(title, text, items, defaultIndex, false);
}

bool InputDialog(const std::string& title, const std::string& text, std::string& value) {
    return InputDialogEx(title, text, value, false);
}

// ---- the form ----

TMyTaskDialog::TMyTaskDialog(TComponent* AOwner) : TForm(AOwner) {
    // The owner's window owns the dialog's: it stays above it.
    if (auto* form = dynamic_cast<TForm*>(AOwner))
        SetPopupParent(form);
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormActivate", TNotifyEvent([this](TObject* s) { FormActivate(s); }));
    BindHandler("FormCloseQuery",
                TCloseQueryEvent([this](TObject* s, bool& can) { FormCloseQuery(s, can); }));
    BindHandler("FormDestroy", TNotifyEvent([this](TObject* s) { FormDestroy(s); }));
    BindHandler("Button1Click", TNotifyEvent([this](TObject* s) { Button1Click(s); }));
    BindHandler("VzHtmLabel1LinkClick", TVzHtmlClickEvent([this](TObject* s, std::string href) {
                    VzHtmLabel1LinkClick(s, href);
                }));
    BindHandler("ActionCloseExecute", TNotifyEvent([this](TObject* s) { ActionCloseExecute(s); }));
    BindHandler("ActionCursorUpExecute",
                TNotifyEvent([this](TObject* s) { ActionCursorUpExecute(s); }));
    BindHandler("ActionCursorDownExecute",
                TNotifyEvent([this](TObject* s) { ActionCursorDownExecute(s); }));
}

void TMyTaskDialog::SetupTaskDialog(TTaskDialogKind kind, const std::vector<std::string>& items,
                                    const std::vector<std::string>& buttons,
                                    bool firstButtonDefault, int defaultItem) {
    // Call before ShowModal, since FormShow builds from these copies. FHasCancel is switched on
    // here for a message and in CreateDialogButtons for a Cancel caption.
    FKind = kind;
    FItems = items;
    FButtons = buttons;
    FFirstButtonDefault = firstButtonDefault;
    FDefaultItem = kind == TTaskDialogKind::RadioChoice ? defaultItem : 0;
    if (kind == TTaskDialogKind::Message)
        FHasCancel = true; // Esc closes a message
}

// Has to run before the other methods touch a control, because they use the pointers set here;
// RunTaskDialog already sets the header and body text right after creating the form.
void TMyTaskDialog::FormCreate(TObject*) {
    InitFormCommon(this);
    Panel2 = FormPart<TVzPanel>(*this, "Panel2");
    Button1 = FormPart<TButton>(*this, "Button1");
    PanelHelp = FormPart<TVzPanel>(*this, "PanelHelp");
    rbDebug = FormPart<TRadioButton>(*this, "rbDebug");
    cbDebug = FormPart<TCheckBox>(*this, "cbDebug");
    PanelRB = FormPart<TPanel>(*this, "PanelRB");
    dfInput = FormPart<TEdit>(*this, "dfInput");
    Panel1 = FormPart<TPanel>(*this, "Panel1");
    Panel4 = FormPart<TPanel>(*this, "Panel4");
    RzPanelHeader = FormPart<TPanel>(*this, "RzPanelHeader");
    VzHtmLabel1 = FormPart<TVzHtmLabel>(*this, "VzHtmLabel1");
    Panel3 = FormPart<TPanel>(*this, "Panel3");
    VzIconImage1 = FormPart<TVzIconImage>(*this, "VzIconImage1");
    ImageList16 = FormPart<TImageList>(*this, "ImageList16");
    ImageList32 = FormPart<TImageList>(*this, "ImageList32");
    ImageList16_DPI24 = FormPart<TImageList>(*this, "ImageList16_DPI24");
    ImageList16_DPI32 = FormPart<TImageList>(*this, "ImageList16_DPI32");
    ImageList32_DPI48 = FormPart<TImageList>(*this, "ImageList32_DPI48");
    ImageList32_DPI64 = FormPart<TImageList>(*this, "ImageList32_DPI64");
    ActionList1 = FormPart<TActionList>(*this, "ActionList1");

    FCreatedButtons.clear();
    RzPanelHeader->SetCaption("");
    // Optional parts start hidden and are shown only when needed. The height calculation in
    // FormShow relies on these visibility flags.
    RzPanelHeader->SetVisible(false);
    PanelRB->SetVisible(false);
    dfInput->SetVisible(false);
    Button1->SetLeft(-1000); // the template stays out of sight
    for (TPanel* panel :
         {static_cast<TPanel*>(Panel1), static_cast<TPanel*>(Panel2), Panel3, Panel4, PanelRB})
        panel->SetCaption("");
}

void TMyTaskDialog::SelectDpiImageLists() {
    // The chosen variants are copied into ImageList16 and ImageList32, so later code uses those
    // two at every scaling. With an icon size of 24 the small list takes the 24 set and the large
    // one the 48 set; sizes other than 24 and 32 keep the lists as loaded.
    switch (IconSizeForDpi(16)) {
    case 24:
        ImageList16->Assign(*ImageList16_DPI24);
        ImageList32->Assign(*ImageList32_DPI48);
        break;
    case 32:
        ImageList16->Assign(*ImageList16_DPI32);
        ImageList32->Assign(*ImageList32_DPI64);
        break;
    default:
        break;
    }
    // Set after the switch, because Assign may have changed the list's width: a list 48 wide gives
    // 48 plus the scaled 20.
    Panel3->SetWidth(ScaleDpi(20) + ImageList32->Width());
}

// The order matters. The image lists come before the command buttons that use them, the input
// field before the dialog buttons that check its visibility, and the buttons before the text is
// measured, since they may change the client width. The position comes last, when the size is
// final.
void TMyTaskDialog::FormShow(TObject*) {
    InitFormCommon(this);
    SelectDpiImageLists();
    ShowFormCommon(this, false);

    switch (FKind) {
    case TTaskDialogKind::RadioChoice:
        CreateRadioItems(FItems, FDefaultItem);
        break;
    case TTaskDialogKind::CommandButtons:
        CreateCommandButtons(FItems);
        break;
    case TTaskDialogKind::TextInput:
        ShowInputField();
        break;
    default:
        break;
    }
    CreateDialogButtons(FButtons, FFirstButtonDefault);

    SetCaption(Application ? Application->Title() : "");
    TFont& header = RzPanelHeader->Font();
    header.SetColor(static_cast<TColor>(0xAA3300));
    header.SetName(DefaultUiFontName());
    header.SetSize(DefaultUiFontSize() + 3);
    RzPanelHeader->SetVisible(!RzPanelHeader->Caption().empty());

    // The body's height as the label will draw it, in its font and width.
    TControlCanvas canvas(*this);
    canvas.Font().Assign(VzHtmLabel1->Font());
    TMyDrawHtmlInfo info;
    DrawHtml(info, canvas, VzHtmLabel1->ClientRect(), VzHtmLabel1->GetMarkupCaption(), true, {0, 0},
             VzHtmLabel1->GetTextIndent(), false, false);
    canvas.FreeHandle();
    VzHtmLabel1->SetHeight(info.Height); // as it sizes itself, before its first paint
    // A hidden header or item panel goes in as 0, though it still has a height of its own. A
    // message without a title thus passes just the text and the button panel.
    SetClientHeight(DialogClientHeight(info.Height, Panel2->Height(),
                                       RzPanelHeader->Visible() ? RzPanelHeader->Height() : 0,
                                       PanelRB->Visible() ? PanelRB->Height() : 0, ScaleDpi));

    if (FTopmost)
        SetFormStyle(TFormStyle::fsSystemStayOnTop);
    if (Panel3->CanFocus())
        Panel3->SetFocus();
    CenterFormOnOwner(this);

    TForm* main = MainFormOrNone();
    // With several monitors the centring above is replaced by one on the main form's rectangle. If
    // that form is not on screen, its restored bounds stand in, so the dialog opens where the
    // window would return.
    if (MonitorCount() > 1 && main) {
        const TRect bounds = IsFormOnScreen(main) ? main->BoundsRect() : RestoredBounds(*main);
        const TPoint at = DialogCenteredOn(bounds, ClientWidth(), ClientHeight());
        SetBounds(at.X, at.Y, Width(), Height());
    }
}

// Measures the captions, then makes one button for each. row.Lefts and row.Widths are read by
// caption index, so they must hold an entry per caption.
void TMyTaskDialog::CreateDialogButtons(const std::vector<std::string>& captions,
                                        bool firstDefault) {
    TControlCanvas canvas(*this);
    canvas.Font().Assign(Font());
    std::vector<int> captionWidths;
    for (const std::string& caption : captions)
        captionWidths.push_back(CaptionWidth(canvas, caption));
    canvas.FreeHandle();
    const TDialogButtonRow row = LayoutDialogButtons(captionWidths, ClientWidth(), ScaleDpi);
    if (ClientWidth() != row.ClientWidth)
        SetClientWidth(row.ClientWidth);

    for (size_t i = 0; i < captions.size(); ++i) {
        auto* button = new TButton(this);
        button->SetParent(Panel2);
        button->SetParentFont(true);
        button->SetCaption(captions[i]);
        if (captions[i] == CancelText)
            FHasCancel = true;
        // A click must not end the modal loop by itself: Button1Click records the tag first, and
        // Close then passes through FormCloseQuery.
        button->ModalResult = mrNone;
        if (firstDefault && i == 0) {
            // Enter in the input field presses the first button; without one, no button is the
            // default.
            button->SetDefault(dfInput->Visible());
            FFocusButton = button;
            Button1->SetEnabled(false);
            button->SetTabStop(true);
        } else {
            button->SetDefault(false);
        }
        // Tags start at 1, so InputDialogEx can test for 1 to recognise the first button.
        button->SetTag(static_cast<intptr_t>(i + 1));
        button->OnClick = [this](TObject* s) { Button1Click(s); };
        const int height = Button1->Height();
        // Centres the button using the template's height, with both halves rounded down: a panel
        // of 41 and a height of 25 give 20 - 12 = 8.
        button->SetBounds(row.Lefts[i], Panel2->Height() / 2 - height / 2, row.Widths[i], height);
        // The form is the owner passed to the constructor and frees the button; this list only
        // holds pointers.
        FCreatedButtons.push_back(button);
    }
}

int TMyTaskDialog::ItemLeft() const {
    return Panel4->Left() + VzHtmLabel1->Left();
}

void TMyTaskDialog::CreateRadioItems(const std::vector<std::string>& items, int defaultIndex) {
    if (items.empty())
        return;
    PanelRB->SetVisible(true);
    const int rowHeight = rbDebug->Height();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = new TVzRadioButton(this);
        item->SetParent(PanelRB);
        item->SetCaption(items[i]);
        item->SetTag(static_cast<intptr_t>(i + 1));
        // Tag and handler have to be in place before SetChecked below: checking the default item
        // runs RadioItemClick, which records its tag even if the user never clicks. A default
        // outside the list, such as -1, checks nothing.
        item->OnClick = [this](TObject* s) { RadioItemClick(s); };
        item->SetBounds(ItemLeft() + ScaleDpi(4),
                        DialogItemTop(static_cast<int>(i), rowHeight, 4, ScaleDpi), item->Width(),
                        rowHeight);
        item->SetMyAutoSize(true);
        item->SetMyIsHtml(IsMarkupText(items[i]));
        if (static_cast<int>(i) == defaultIndex)
            item->SetChecked(true); // runs RadioItemClick
    }
    PanelRB->SetHeight(DialogItemAreaHeight(static_cast<int>(items.size()), rowHeight, ScaleDpi));
    Panel2->SetTop(PanelRB->Top() + PanelRB->Height());
}

void TMyTaskDialog::CreateCommandButtons(const std::vector<std::string>& items) {
    if (items.empty())
        return;
    PanelRB->SetVisible(true);
    const int rowHeight = ScaleDpi(32);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new TVzToolButton(this);
        button->SetParent(PanelRB);
        button->SetCaption(items[i]);
        button->SetTheme(TVzToolButtonTheme::tbtTaskDialog);
        button->SetTag(static_cast<intptr_t>(i + 1));
        button->OnClick = [this](TObject* s) { CommandButtonClick(s); };
        const int left = ItemLeft() + ScaleDpi(4);
        button->SetBounds(left, DialogItemTop(static_cast<int>(i), rowHeight, 2, ScaleDpi),
                          Width() - left - ScaleDpi(8), rowHeight);
        // Relies on SelectDpiImageLists having filled ImageList16 for the current scaling.
        button->SetImages(ImageList16);
        button->SetImageIndex(0);
        button->Font().SetName(DefaultUiFontName());
        button->Font().SetSize(DefaultUiFontSize() + 1);
    }
    // The area's height counts S(4) per row, as for radio items.
    PanelRB->SetHeight(DialogItemAreaHeight(static_cast<int>(items.size()), rowHeight, ScaleDpi));
    Panel2->SetTop(PanelRB->Top() + PanelRB->Height());
}

void TMyTaskDialog::ShowInputField() {
    PanelRB->SetVisible(true);
    dfInput->SetVisible(true);
    const int left = ItemLeft() + ScaleDpi(8);
    // The field sits at the top of PanelRB with a scaled 24 free on the right: unscaled, a panel
    // 400 wide and a left of 60 give 316.
    dfInput->SetBounds(left, 0, PanelRB->Width() - left - ScaleDpi(24), dfInput->Height());
}

void TMyTaskDialog::RadioItemClick(TObject* Sender) {
    if (auto* item = dynamic_cast<TComponent*>(Sender))
        FChosenItem = static_cast<int>(item->Tag());
}

void TMyTaskDialog::CommandButtonClick(TObject* Sender) {
    // The result is stored before Close, because closing asks FormCloseQuery, which looks at
    // FCommandResult.
    if (auto* button = dynamic_cast<TComponent*>(Sender))
        FCommandResult = static_cast<int>(button->Tag());
    Close();
}

void TMyTaskDialog::Button1Click(TObject* Sender) {
    if (auto* button = dynamic_cast<TComponent*>(Sender))
        FButtonResult = static_cast<int>(button->Tag());
    Close();
}

void TMyTaskDialog::FormActivate(TObject*) {
    // The initial focus is set once, so coming back from another window does not move it.
    // FFocusButton may be null, when no button was made or the first is not the default.
    if (FActivated)
        return;
    FActivated = true;
    TWinControl* target = dfInput->Visible() ? dfInput : FFocusButton;
    if (target && target->CanFocus())
        target->SetFocus(); // a failure to focus leaves the focus where it is
}

void TMyTaskDialog::ActionCloseExecute(TObject*) {
    // Unless Esc is enabled it is ignored entirely, with no close attempt and no beep. FEscPressed
    // is set before Close for FormCloseQuery to see.
    if (!FHasCancel)
        return;
    FEscPressed = true;
    Close();
}

// Moves the check by one item; step is 1 or -1. The search acts on the first checked item it
// meets. With the second of three checked, step 1 checks the third and records 3; another step
// then does nothing, as there is no wrap-around. With no item checked nothing happens either.
void TMyTaskDialog::MoveRadioCheck(int step) {
    if (!PanelRB->Visible())
        return;
    std::vector<TRadioButton*> items;
    for (TControl* c : PanelRB->Controls())
        if (auto* item = dynamic_cast<TRadioButton*>(c))
            items.push_back(item);
    const int count = static_cast<int>(items.size());
    for (int i = step > 0 ? 0 : count - 1; i >= 0 && i < count; i += step) {
        if (!items[static_cast<size_t>(i)]->Checked())
            continue;
        const int next = i + step;
        if (next >= 0 && next < count) {
            items[static_cast<size_t>(next)]->SetChecked(true);
            RadioItemClick(items[static_cast<size_t>(next)]);
        }
        return;
    }
}

void TMyTaskDialog::ActionCursorDownExecute(TObject*) {
    MoveRadioCheck(1);
}

void TMyTaskDialog::ActionCursorUpExecute(TObject*) {
    MoveRadioCheck(-1);
}

void TMyTaskDialog::VzHtmLabel1LinkClick(TObject*, const std::string& Href) {
    OpenDocument(Href);
}

// The verdict rests on the recorded fields alone, so handlers must set them before calling Close.
// A refusal keeps the dialog open and beeps.
void TMyTaskDialog::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = TaskDialogMayClose(FHasCancel, FEscPressed, FButtonResult, FCommandResult);
    if (!CanClose)
        BeepIfStarted();
}

void TMyTaskDialog::FormDestroy(TObject*) {
    FCreatedButtons.clear();
}
