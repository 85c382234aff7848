// The Start menu scan on the real system: folder listings with every attribute, folder identities
// by volume serial and file id, links read through the shell, the Uninstall keys of the registry,
// and the icons in the Quick Start window's image list.
#include "app/startmenu.h"

#include "app/myShellLink.h"
#include "platform/forms/imglist.h"
#include "platform/text.h"
#include "util/mytool_paths.h"

namespace {

constexpr wchar_t UninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The value is read in two calls: the first gives its type and size in bytes, the second the text.
// A missing value, a value that is no string and a failed read all come back as "". A
// REG_EXPAND_SZ value keeps its %NAME% references unexpanded.
std::string RegistryString(HKEY key, const wchar_t* name) {
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return "";
    // Registry strings may be stored without a closing zero, so the buffer has one character more
    // than the data: 20 bytes give 11 characters, the last still zero after the read.
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
        ERROR_SUCCESS)
        return "";
    // Cuts the text at its first zero, so neither the stored terminator nor the spare character
    // reaches the result.
    data.resize(wcsnlen(data.c_str(), data.size()));
    return WideToUtf8(data);
}

class TWinStartMenuSystem final : public TStartMenuSystem {
public:
    // A folder that can't be listed gives the same empty vector as one without matches. The system
    // also reports "." and ".." for ordinary folders, and they are passed on as directories, so a
    // caller that descends must skip them.
    std::vector<TStartMenuEntry> ListFolder(const std::string& folder) override {
        std::vector<TStartMenuEntry> entries;
        WIN32_FIND_DATAW found;
        const std::wstring pattern = Utf8ToWide(folder + "\\*.*");
        const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return entries;
        do {
            entries.push_back({WideToUtf8(found.cFileName),
                               (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                               SearchRecDosTime(found.ftLastWriteTime)});
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return entries;
    }

    // Two paths that lead to the same folder give equal identities. The handle asks for no access
    // rights, which is enough to query the information, and shares everything so that others can
    // go on using the folder. CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
    std::optional<TFolderIdentity> FolderIdentity(const std::string& folder) override {
        const HANDLE h = CreateFileW(Utf8ToWide(folder).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool ok = GetFileInformationByHandle(h, &info) != FALSE;
        CloseHandle(h);
        if (!ok)
            return std::nullopt;
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 2 give 0x100000002.
        return TFolderIdentity{info.dwVolumeSerialNumber,
                               (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }

    std::string ReadLinkTarget(const std::string& link) override {
        TMyBaseShellLink reader(nullptr);
        reader.LinkFile = link;
        reader.Read();
        return reader.ProgramFile;
    }

    std::string SpecialFolder(int csidl) override { return GetSpecialFolder(csidl); }

    // Each subkey that opens adds one element, which is "" where it has no UninstallString, so
    // callers must expect empty commands. KEY_WOW64_64KEY selects the 64-bit view of the registry
    // whatever the process is.
    std::vector<std::string> UninstallStrings(bool localMachine) override {
        std::vector<std::string> commands;
        HKEY root = localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        HKEY uninstall = nullptr;
        if (RegOpenKeyExW(root, UninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &uninstall) !=
            ERROR_SUCCESS)
            return commands;
        std::vector<std::wstring> names;
        // A key name has at most 255 characters, so 256 leaves room for the terminator.
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // Must be set again on each turn: the call replaces the buffer size with the length of
            // the name it found.
            DWORD length = 256;
            if (RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(name, length);
        }
        RegCloseKey(uninstall);
        for (const std::wstring& n : names) {
            HKEY sub = nullptr;
            const std::wstring path = std::wstring(UninstallKey) + L"\\" + n;
            if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &sub) !=
                ERROR_SUCCESS)
                continue;
            commands.push_back(RegistryString(sub, L"UninstallString"));
            RegCloseKey(sub);
        }
        return commands;
    }
};

// Icons are sized by the small list but appended to the windows list. Both lists are held by
// reference and must outlive this object.
class TWinStartMenuImages final : public TStartMenuImages {
public:
    TWinStartMenuImages(TImageList& windows, TImageList& small)
        : FWindows(MakeImageListIconSource(windows)), FWindowsList(windows), FSmall(small) {}
    int IconSize() const override { return FSmall.Width(); }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) override {
        return FWindows->FromIcoBytes(bytes);
    }
    std::unique_ptr<TAppIcon> Extract(const std::string& file, int size) override {
        return FWindows->Extract(file, size);
    }
    int Append(const TAppIcon& icon) override { return FWindows->Append(icon); }
    // The icon handle from the small list belongs to this method, so it is destroyed once AddIcon
    // has used it.
    void AppendProgramImage() override {
        const HICON program = FSmall.GetIcon(ImageIndexProgram);
        FWindowsList.AddIcon(program);
        if (program)
            DestroyIcon(program);
    }

private:
    std::unique_ptr<TAppIconSource> FWindows;
    TImageList& FWindowsList;
    TImageList& FSmall;
};

} // namespace

// Packs the local time in DOS form, date in the high word and time in the low one, in steps of two
// seconds. 2024-03-15 12:30:00 local gives date 0x586F and time 0x63C0, together 0x586F63C0. A
// time that can't be converted, such as one before 1980, gives 0.
int32_t SearchRecDosTime(const FILETIME& lastWrite) {
    FILETIME local{};
    WORD date = 0, time = 0;
    if (!FileTimeToLocalFileTime(&lastWrite, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time))
        return 0;
    // The shift is done unsigned because dates from 2044 on set the top bit of the word; the
    // result is then negative.
    return int32_t((uint32_t(date) << 16) | time);
}

std::unique_ptr<TStartMenuSystem> MakeWinStartMenuSystem() {
    return std::make_unique<TWinStartMenuSystem>();
}

std::unique_ptr<TStartMenuImages> MakeWinStartMenuImages(TImageList& windowsImages,
                                                         TImageList& smallImages) {
    return std::make_unique<TWinStartMenuImages>(windowsImages, smallImages);
}
