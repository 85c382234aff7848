// The task dialog: the program's own modal dialog for a message, a choice among buttons, a
// choice among radio items and a one-line text input. The caller gives a title, shown as a
// coloured header line, and a body in markup with a few extra tags; the window caption is the
// application title. The six routines below are the whole surface: the form is made for one
// showing and freed afterwards. The text preparation, the layout arithmetic and the result per
// kind are portable; the form is Windows.
#pragma once
#include "platform/graphics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Title, markup text and one "OK" button.
void MessageDialog(const std::string& title, const std::string& text);
// The same, kept on top of all windows.
void MessageDialogTopmost(const std::string& title, const std::string& text);
// Title, markup text and one button per caption (at least one), the first one focused: the
// 1-based number of the clicked button, -1 after Esc (which only a "Cancel" button allows).
int ChoiceDialog(const std::string& title, const std::string& text,
                 const std::vector<std::string>& buttons);
// The same, kept on top of all windows.
int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons);
// Radio items, the 0-based defaultIndex checked, and "OK" and "Cancel": the 1-based number of
// the checked item after "OK" (1 when none was ever checked), else -1.
int RadioChoiceDialog(const std::string& title, const std::string& text,
                      const std::vector<std::string>& items, int defaultIndex);
// A text field holding value, and "OK" and "Cancel": true and value the edited text after
// "OK", else false and value unchanged.
bool InputDialog(const std::string& title, const std::string& text, std::string& value);

// The bodies that the routines share.
void MessageDialogEx(const std::string& title, const std::string& text, bool topmost);
int ChoiceDialogEx(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons, bool topmost);
int RadioChoiceDialogEx(const std::string& title, const std::string& text,
                        const std::vector<std::string>& items, int defaultIndex, bool topmost);
bool InputDialogEx(const std::string& title, const std::string& text, std::string& value,
                   bool topmost);

// ---- portable rules ----

enum class TTaskDialogKind : std::uint8_t {
    Message,
    RadioChoice,
    ButtonChoice,
    CommandButtons,
    TextInput
};

// The body as the dialog's markup label shows it: the highlight and h1 tags made font,
// background and bold tags, "<p>" two line breaks, every CR LF a "<br>" (a lone CR or LF
// stays), web addresses links; the tags found in any letter case.
std::string PrepareDialogText(std::string_view text);
// A radio item drawn as markup: as many "<" as ">", and a "<b" or "<font" tag.
bool IsMarkupText(std::string_view text);

// The bottom buttons, right-aligned with S(13) between them and after the last.
struct TDialogButtonRow {
    std::vector<int> Widths; // S(15) + caption + S(15), at least S(75)
    std::vector<int> Lefts;  // in the button bar, which spans the client width
    int ClientWidth = 0;     // widened when the row needs more room
};
TDialogButtonRow LayoutDialogButtons(const std::vector<int>& captionWidths, int clientWidth,
                                     int (*scale)(int));
// The client height for a body of bodyHeight (at least S(30)) and the other parts' heights
// (0 for a hidden one).
int DialogClientHeight(int bodyHeight, int buttonBarHeight, int headerHeight, int itemAreaHeight,
                       int (*scale)(int));
// The item area around count rows of rowHeight, S(4) apart.
int DialogItemAreaHeight(int count, int rowHeight, int (*scale)(int));
int DialogItemTop(int index, int rowHeight, int gap, int (*scale)(int));

// What the dialog's state means for its caller: kind 2 the button, kind 1 the item after the
// first button (else -1), kind 4 1 after the first button (else 0), kind 3 the command button,
// a message -1.
int TaskDialogResult(TTaskDialogKind kind, int buttonResult, int chosenItem, int commandResult);
// The dialog may close: by Esc where a "Cancel" (or a message) allows it, or with a result.
bool TaskDialogMayClose(bool hasCancel, bool escPressed, int buttonResult, int commandResult);
// With several monitors the dialog is centred on the main form's bounds (its restored ones
// while it is not on screen), by the dialog's client size.
TPoint DialogCenteredOn(const TRect& mainBounds, int clientWidth, int clientHeight);

// The number of monitors the dialog's placement counts (empty: the screen's); tests put their
// own in.
std::function<int()>& TaskDialogMonitorCount();

#ifdef _WIN32
#include "platform/forms/forms.h"

class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TEdit;
class TImageList;
class TPanel;
class TRadioButton;
class TVzHtmLabel;
class TVzIconImage;
class TVzPanel;

class TMyTaskDialog : public TForm {
public:
    explicit TMyTaskDialog(TComponent* AOwner);
    std::string ClassName() const override { return "TMyTaskDialog"; }

    TVzPanel* Panel2 = nullptr;
    TButton* Button1 = nullptr;
    TVzPanel* PanelHelp = nullptr;
    TRadioButton* rbDebug = nullptr;
    TCheckBox* cbDebug = nullptr;
    TPanel* PanelRB = nullptr;
    TEdit* dfInput = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* Panel4 = nullptr;
    TPanel* RzPanelHeader = nullptr;
    TVzHtmLabel* VzHtmLabel1 = nullptr;
    TPanel* Panel3 = nullptr;
    TVzIconImage* VzIconImage1 = nullptr;
    TImageList* ImageList16 = nullptr;
    TImageList* ImageList32 = nullptr;
    TImageList* ImageList16_DPI24 = nullptr;
    TImageList* ImageList16_DPI32 = nullptr;
    TImageList* ImageList32_DPI48 = nullptr;
    TImageList* ImageList32_DPI64 = nullptr;
    TActionList* ActionList1 = nullptr;

    // Keeps copies of the texts and the values for FormShow.
    void SetupTaskDialog(TTaskDialogKind kind, const std::vector<std::string>& items,
                         const std::vector<std::string>& buttons, bool firstButtonDefault,
                         int defaultItem);
    void SetTopmost(bool topmost) { FTopmost = topmost; }
    // Set by the bottom buttons, the command buttons and the radio items.
    int ButtonResult() const { return FButtonResult; }
    int CommandResult() const { return FCommandResult; }
    int ChosenItem() const { return FChosenItem; }
    TTaskDialogKind Kind() const { return FKind; }

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void Button1Click(TObject* Sender);
    void VzHtmLabel1LinkClick(TObject* Sender, const std::string& Href);
    void ActionCloseExecute(TObject* Sender);
    void ActionCursorUpExecute(TObject* Sender);
    void ActionCursorDownExecute(TObject* Sender);

private:
    void SelectDpiImageLists();
    void CreateDialogButtons(const std::vector<std::string>& captions, bool firstDefault);
    void CreateRadioItems(const std::vector<std::string>& items, int defaultIndex);
    void CreateCommandButtons(const std::vector<std::string>& items);
    void ShowInputField();
    void RadioItemClick(TObject* Sender);
    void CommandButtonClick(TObject* Sender);
    // Down (step 1) or Up (step -1): the radio item after the checked one is checked.
    void MoveRadioCheck(int step);
    // Where the item area's rows start, under the body's text.
    int ItemLeft() const;

    TTaskDialogKind FKind = TTaskDialogKind::Message;
    std::vector<std::string> FItems;
    std::vector<std::string> FButtons;
    bool FFirstButtonDefault = false;
    int FDefaultItem = 0;
    int FButtonResult = -1;
    int FCommandResult = -1;
    int FChosenItem = 1;
    std::vector<TControl*> FCreatedButtons;
    bool FActivated = false;
    bool FHasCancel = false;
    bool FEscPressed = false;
    TWinControl* FFocusButton = nullptr;
    bool FTopmost = false;
};
#endif
