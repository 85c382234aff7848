// The developer marker files count only when their owner is the user, the administrators or
// the system; a marker that someone else put there switches nothing on.
#include "platform/devmarkers.h"

#include "platform/text.h"
#include "tests/unit/util/test_tempdir.h"

#include <aclapi.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Gives the file the well-known owner; false when the system refuses.
bool SetOwner(const std::string& file, WELL_KNOWN_SID_TYPE type) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(type, nullptr, sid, &size))
        return false;
    std::wstring name = Utf8ToWide(file);
    return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid,
                                 nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Whether the file's owner reads back as the well-known one.
bool OwnerIs(const std::string& file, WELL_KNOWN_SID_TYPE type) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring name = Utf8ToWide(file);
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    const bool is = owner && IsWellKnownSid(owner, type);
    LocalFree(sd);
    return is;
}

TEST(DeveloperMarkers, TheUserTheAdministratorsAndTheSystemAreTrustedOwners) {
    const struct {
        WELL_KNOWN_SID_TYPE Owner;
        bool Trusted;
    } cases[] = {
        {WinBuiltinAdministratorsSid, true},
        {WinLocalSystemSid, true},
        {WinWorldSid, false},
        {WinBuiltinUsersSid, false},
        {WinAnonymousSid, false},
        {WinBuiltinGuestsSid, false},
    };
    for (const auto& c : cases) {
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        ASSERT_TRUE(CreateWellKnownSid(c.Owner, nullptr, sid, &size));
        EXPECT_EQ(DeveloperMarkerOwnerTrusted(sid), c.Trusted) << c.Owner;
    }
    // The user this process runs as.
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
    CloseHandle(token);
    EXPECT_TRUE(
        DeveloperMarkerOwnerTrusted(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid));
}

// On a file system that keeps owners (not Wine's), a marker owned by someone else is ignored.
TEST(DeveloperMarkers, OnlyFilesOfTrustedOwnersCount) {
    TTempDir temp;
    const std::string marker = temp.Path("vexlo.ini");
    EXPECT_FALSE(DeveloperMarkerTrusted(marker)); // missing
    std::ofstream(Utf8Path(marker)) << "[x]";
    EXPECT_TRUE(DeveloperMarkerTrusted(marker)); // made by this user

    if (!SetOwner(marker, WinWorldSid) || !OwnerIs(marker, WinWorldSid))
        GTEST_SKIP() << "the file system keeps no other owner for the file";
    EXPECT_FALSE(DeveloperMarkerTrusted(marker)) << "owned by Everyone";
    ASSERT_TRUE(SetOwner(marker, WinBuiltinAdministratorsSid));
    EXPECT_TRUE(DeveloperMarkerTrusted(marker)) << "owned by the administrators";
}

} // namespace
