/*
 * Loads and saves a link file through the shell's COM link object. Read and Write each create a
 * TLinkObject for the length of the call: its Link interface carries the properties and its File
 * interface the file. Loading therefore comes before the getters, and saving after the setters.
 * COM must already be initialized on the calling thread.
 */
#include "app/myShellLink.h"

#include "platform/comobj.h"
#include "platform/text.h"

#include <shlobj.h>

namespace {

constexpr int LinkBufferSize = 512;

// The link object with its two interfaces, released at the end of the scope.
struct TLinkObject {
    // OleCheck raises on a failed result, so the lines after the creation can rely on Link being
    // set.
    TLinkObject() {
        OleCheck(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&Link)),
                 "CoCreateInstance(CLSID_ShellLink)");
        const HRESULT query =
            Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&File));
        // A constructor that throws gets no destructor call, so Link has to be released here
        // before OleCheck raises.
        if (FAILED(query)) {
            Link->Release();
            OleCheck(query, "QueryInterface(IPersistFile)");
        }
    }
    ~TLinkObject() {
        File->Release();
        Link->Release();
    }
    // A copy would release the same two interfaces a second time.
    TLinkObject(const TLinkObject&) = delete;
    TLinkObject& operator=(const TLinkObject&) = delete;
    IShellLinkW* Link = nullptr;
    IPersistFile* File = nullptr;
};

// A text the link gave, up to its first null character.
std::string Text(const wchar_t* buffer) {
    return WideToUtf8(std::wstring(buffer));
}

} // namespace

void TMyBaseShellLink::Read() {
    TLinkObject o;
    // A failed load raises before any property is changed. After it, each property is replaced
    // only when its own getter succeeds and otherwise keeps its earlier value.
    OleCheck(o.File->Load(Utf8ToWide(LinkFile).c_str(), STGM_READ), "IPersistFile::Load");
    wchar_t buffer[LinkBufferSize] = {};
    if (SUCCEEDED(o.Link->GetArguments(buffer, LinkBufferSize)))
        Arguments = Text(buffer);
    // The buffer is shared, so it is emptied before the next getter; a call that succeeds without
    // writing text then gives an empty string, not the previous property.
    buffer[0] = 0;
    if (SUCCEEDED(o.Link->GetDescription(buffer, LinkBufferSize)))
        Description = Text(buffer);
    WORD hotKey = 0;
    if (SUCCEEDED(o.Link->GetHotkey(&hotKey)))
        HotKey = hotKey;
    int icon = 0;
    buffer[0] = 0;
    if (SUCCEEDED(o.Link->GetIconLocation(buffer, LinkBufferSize, &icon))) {
        IconFile = Text(buffer);
        IconIndex = icon;
    }
    buffer[0] = 0;
    if (SUCCEEDED(o.Link->GetPath(buffer, LinkBufferSize, nullptr, SLGP_UNCPRIORITY)))
        ProgramFile = Text(buffer);
    int show = 0;
    if (SUCCEEDED(o.Link->GetShowCmd(&show)))
        ReadLinkShowCommand(show, WindowState);
    buffer[0] = 0;
    if (SUCCEEDED(o.Link->GetWorkingDirectory(buffer, LinkBufferSize)))
        WorkingDirectory = Text(buffer);
}

void TMyBaseShellLink::Write() {
    TLinkObject o;
    o.Link->SetArguments(Utf8ToWide(Arguments).c_str());
    o.Link->SetDescription(Utf8ToWide(Description).c_str());
    o.Link->SetHotkey(HotKey);
    // With no icon file the icon location stays unset, and IconIndex is not used.
    if (!IconFile.empty())
        o.Link->SetIconLocation(Utf8ToWide(IconFile).c_str(), IconIndex);
    o.Link->SetPath(Utf8ToWide(ProgramFile).c_str());
    o.Link->SetShowCmd(LinkShowCommand(WindowState));
    // The folder is kept in the property as well as in the link. "C:\Apps\a.exe" gives "C:\Apps\";
    // with no backslash, npos + 1 wraps to 0 and the result is empty.
    if (WorkingDirectory.empty())
        WorkingDirectory = ProgramFile.substr(0, ProgramFile.find_last_of('\\') + 1);
    o.Link->SetWorkingDirectory(Utf8ToWide(WorkingDirectory).c_str());
    // The setters change only the object in memory; this call writes the file.
    OleCheck(o.File->Save(Utf8ToWide(LinkFile).c_str(), FALSE), "IPersistFile::Save");
}
