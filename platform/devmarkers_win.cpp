/*
 * Decides whether a marker file counts by its attributes first and its owner second. The owner is
 * read from the file's security descriptor and compared with two well-known accounts, then with
 * the user of the process token. An owner that cannot be read is reported apart from one that
 * fails the comparison, because the two lead to opposite answers.
 */
#include "platform/devmarkers.h"

#include "platform/text.h"

#include <aclapi.h>

namespace {

// Whether the file's owner is trusted; known is false when the file system cannot tell.
bool FileOwnerIsTrusted(const std::string& file, bool& known) {
    known = false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring name = Utf8ToWide(file);
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS ||
        !owner) {
        if (sd)
            LocalFree(sd);
        return false;
    }
    known = true;
    const bool trusted = DeveloperMarkerOwnerTrusted(owner);
    // owner points into sd, so the descriptor is freed only after the comparison.
    LocalFree(sd);
    return trusted;
}

} // namespace

bool DeveloperMarkerOwnerTrusted(const void* ownerSid) {
    const auto owner = const_cast<PSID>(ownerSid);
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
        IsWellKnownSid(owner, WinLocalSystemSid))
        return true;
    bool trusted = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        // This call only asks for the size; the SID that TOKEN_USER points to lies in the same
        // buffer.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::string buffer(size, '\0');
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
            trusted = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
        CloseHandle(token);
    }
    return trusted;
}

bool DeveloperMarkerTrusted(const std::string& file) {
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(file).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    bool known = false;
    const bool trusted = FileOwnerIsTrusted(file, known);
    // Where ownership cannot be read, the existence of the file stands.
    return trusted || !known;
}
