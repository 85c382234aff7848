// The fixture of every scenario: drives E: and F: present and empty, no copy of a program
// running from them, before and after each test, also when a test fails half-way; windows
// left to Wine rather than to a window manager.
#pragma once
#include "tests/e2e/driver.h"

#include <gtest/gtest.h>

#include <functional>

// How long a started program may take to show a window or do its first work.
constexpr uint32_t kStartTimeoutMs = 10000;

// Polls done every 20 ms until it holds (true) or the time is up (false).
inline bool WaitUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    const uint64_t end = NowMs() + timeoutMs;
    while (!done()) {
        if (NowMs() >= end)
            return false;
        SleepMs(20);
    }
    return true;
}

// A top-level window of the process with this class and/or title, hidden ones too, now.
inline std::optional<WindowInfo> FindTopWindow(uint32_t pid, std::string_view cls,
                                               std::string_view title) {
    return WaitForWindow(pid, cls, title, 0, false);
}

// No part of the rectangle lies on the virtual screen.
inline bool OffScreen(const RECT& r) {
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT overlap;
    return !IntersectRect(&overlap, &r, &screen);
}

// Waits until a started copy of Driftpad is done with its start-up: the main form has been
// shown (moved off the screen) and hidden again after its activation, and the program waits for
// input. The show handler moves the form away before its window appears, so the wait can also
// end while that handler still loads the configuration: a test that needs a step of the load
// waits for that step's own sign (a saved file, a hot key taken).
inline void WaitStarted(const Process& p) {
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto main = FindTopWindow(p.Id(), "TfrmMain", "");
            return main && !main->visible && OffScreen(main->rect);
        },
        kStartTimeoutMs))
        << "the main form did not come up hidden";
    ASSERT_TRUE(p.Running());
    p.WaitInputIdle(5000);
}

// The probe's records once it has written count of them, or what it wrote within the timeout.
inline std::vector<ProbeRecord> WaitForProbeRecords(std::string_view log, std::size_t count = 1,
                                                    uint32_t timeoutMs = 15000) {
    std::vector<ProbeRecord> records;
    WaitUntil(
        [&] {
            records = ReadProbeLog(log);
            return records.size() >= count;
        },
        timeoutMs);
    return records;
}

// Driftpad.exe on E: with a configuration of no entries (no first-start greeting).
// headerLines: further lines of the header, as they stand in the file.
inline void InstallWithEmptyConfig(const std::string& headerLines = "") {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n"
                               "  <header>\r\n    <version>1</version>\r\n" +
                                   headerLines +
                                   "  </header>\r\n"
                                   "  <applications>\r\n  </applications>\r\n</root>\r\n"));
}

// Addresses of the scheme ("http", "https") open with the probe, which records them.
inline void OpenSchemeWithProbe(const std::wstring& scheme) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (scheme + L"\\shell\\open\\command").c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string exe = ProbeExe();
    const std::wstring command = L"\"" + std::wstring(exe.begin(), exe.end()) + L"\" \"%1\"";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (scheme + L"\\shell\\open\\ddeexec").c_str());
}

// The tray icon's callback message and the icon's id.
constexpr UINT kTrayNotify = WM_APP + 0x100;
constexpr UINT kTrayIconId = 1;

// What a click on the tray icon sends: the callback message to the icon's window.
inline void ClickTrayIcon(const Process& p) {
    const auto tray = FindTopWindow(p.Id(), "TTrayIconWindow", "");
    ASSERT_TRUE(tray) << "no tray icon window";
    PostMsg(tray->hwnd, kTrayNotify, kTrayIconId, WM_LBUTTONUP);
}

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseUnmanagedWindows();
        Clean();
    }
    void TearDown() override { Clean(); }

private:
    static void Clean() {
        for (const char letter : {'E', 'F'}) {
            const std::string root = std::string(1, letter) + ":\\";
            KillProgramsIn(root);
            EnsureDrivePresent(letter);
            ASSERT_TRUE(EmptyFolder(root)) << root;
        }
    }
};
