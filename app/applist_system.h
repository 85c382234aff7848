// What the application list needs of the system when it loads its configuration and launches
// entries: the program's path, path expansion, file checks, the shell, the boxes, and the icons
// of the small image list. The list reaches all of it through these two interfaces, so that the
// rules above them are the same natively (with fakes) and under Windows.
#pragma once
#include <memory>
#include <string>
#include <vector>

class TAppListSystem {
public:
    virtual ~TAppListSystem() = default;

    // The program file's full path; its first character is the drive letter of drive-
    // independent paths and of "{$drive$}".
    virtual std::string ProgramPath() const = 0;
    // The program path with its extension changed to ".xml".
    virtual std::string ConfigFileName() const;
    // The program's folder + "wincache.xml".
    virtual std::string WinCacheFileName() const;
    // A real path for a stored target (ExpandPath).
    virtual std::string ExpandPath(const std::string& stored) const = 0;
    // Reads the configuration file whole as UTF-8 text (ReadUtf8File); false when it exists but
    // cannot be read.
    virtual bool ReadConfigText(const std::string& name, std::string& text) const;

    virtual bool FileExists(const std::string& path) const = 0;
    virtual bool DirectoryExists(const std::string& path) const = 0;
    // The CRC-32 of the file's content as decimal text (GetFileCrc32).
    virtual std::string FileCrc32(const std::string& path) const = 0;

    // The shell's "open" action; its result is ignored.
    virtual void OpenDocument(const std::string& target) = 0;
    // The shell's default action in the file's own folder; may raise.
    virtual void RunWithParams(const std::string& file, const std::string& params, int showCmd) = 0;
    virtual void ShowInfoTopmost(const std::string& text) = 0;
    // The 1-based number of the clicked button, -1 after Esc.
    virtual int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                                    const std::vector<std::string>& buttons) = 0;
    virtual void TrimWorkingSet() = 0;

    // The autostart loop: the developer's IDE check, the application closing, the message loop
    // and the pause between entries.
    virtual bool DeveloperIdeRunning() const = 0;
    virtual bool Terminated() const = 0;
    virtual void ProcessMessages() = 0;
    virtual void Sleep(int milliseconds) = 0;
};

// A system that starts and shows nothing: the real files, the program's own path and folder
// (placeholders expand to nothing), no shell, no boxes (a choice is Esc), no message loop.
// The native default, and the base of systems that tests and benchmarks put in.
class TQuietAppListSystem : public TAppListSystem {
public:
    std::string ProgramPath() const override;
    std::string ExpandPath(const std::string& stored) const override;
    bool FileExists(const std::string& path) const override;
    bool DirectoryExists(const std::string& path) const override;
    std::string FileCrc32(const std::string& path) const override;
    void OpenDocument(const std::string&) override {}
    void RunWithParams(const std::string&, const std::string&, int) override {}
    void ShowInfoTopmost(const std::string&) override {}
    int ChoiceDialogTopmost(const std::string&, const std::string&,
                            const std::vector<std::string>&) override {
        return -1;
    }
    void TrimWorkingSet() override {}
    bool DeveloperIdeRunning() const override { return false; }
    bool Terminated() const override { return false; }
    void ProcessMessages() override {}
    void Sleep(int milliseconds) override;
};

// The system of this build: Windows' shell and boxes; natively the quiet one.
TAppListSystem& DefaultAppListSystem();

// One icon, as loaded from .ico bytes or extracted from a file.
class TAppIcon {
public:
    virtual ~TAppIcon() = default;
    // A usable handle (an extraction may give none).
    virtual bool Valid() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Redraws the icon at size x size, keeping its transparency (ScaleImageList).
    virtual void ScaleTo(int size) = 0;
    // The icon as the bytes of an .ico file.
    virtual std::string ToIcoBytes() const = 0;
};

// The icons of the main form's small image list.
class TAppIconSource {
public:
    virtual ~TAppIconSource() = default;
    // The current width and height of the image list.
    virtual int IconSize() const = 0;
    // Loads .ico bytes; raises when they hold no icon.
    virtual std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) = 0;
    // The icon of a file at size x size; null or not Valid when it has none (ExtractIconAtSize).
    virtual std::unique_ptr<TAppIcon> Extract(const std::string& file, int size) = 0;
    // Appends the icon to the image list and returns its index; raises when that fails.
    virtual int Append(const TAppIcon& icon) = 0;
};

// Indexes of the small image list's own images.
inline constexpr int ImageIndexFolder = 0;
inline constexpr int ImageIndexUnknownTarget = 1;
inline constexpr int ImageIndexProgram = 2;
inline constexpr int ImageIndexFolderTarget = 6;
inline constexpr int ImageIndexWeb = 7;
// The small image list's own images come first; the list's icons follow them.
inline constexpr int OwnImageCount = 12;

#ifdef _WIN32
class TImageList;
// The icons of an image list of the class library: icons from .ico bytes and from files, drawn
// into the list.
std::unique_ptr<TAppIconSource> MakeImageListIconSource(TImageList& list);
#endif
