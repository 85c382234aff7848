// The alternative editor: a modal dialog in which the log memo's whole text, or one of its
// lines, is edited in the system's own multi-line edit (its caption says it is optimized for
// Unicode characters), with two buttons for the font size; and MemoTextHash, the short
// fingerprint with which the memo skips its address pass over an unchanged text. The hash and
// the single-line key rule are portable; the dialog is the Windows part.
#pragma once
#include <string>
#include <string_view>

// Four decimal digits, 1000 to 9999, from the text's bytes taken unsigned.
std::string MemoTextHash(std::string_view text);

// In single-line mode a typed character below 32 is dropped (Enter makes no break), except
// Backspace and Ctrl+A, C, V, X and Z, which the edit box needs for deleting, selecting and the
// clipboard.
bool SingleLineKeepsChar(wchar_t ch);

#ifdef _WIN32
#include "platform/forms/forms.h"

class TVzToolBar;
class TToolButton;
class TVzPanel;
class TMemo;
class TButton;
class TActionList;
class TAction;

class Tdlg_AlternativeMemo : public TForm {
public:
    explicit Tdlg_AlternativeMemo(TComponent* AOwner);
    std::string ClassName() const override { return "Tdlg_AlternativeMemo"; }

    TVzToolBar* VzToolBar1 = nullptr;
    TToolButton* pbIncTextSize = nullptr;
    TToolButton* pbDecTextSize = nullptr;
    TVzPanel* VzPanel1 = nullptr;
    TMemo* Memo1 = nullptr;
    TVzPanel* VzPanelBottom = nullptr;
    TVzPanel* VzPanel2 = nullptr;
    TButton* pbOK = nullptr;
    TButton* pbCancel = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* ActionEsc = nullptr;

    bool SingleLine() const { return FSingleLine; }
    void SetSingleLine(bool value) { FSingleLine = value; }

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void ActionEscExecute(TObject* Sender);
    void Memo1KeyPress(TObject* Sender, wchar_t& Key);
    void pbIncTextSizeClick(TObject* Sender);
    void pbDecTextSizeClick(TObject* Sender);

private:
    bool FSingleLine = false;
};
#endif
