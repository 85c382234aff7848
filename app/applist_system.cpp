/*
 * Answers path and file questions for the quiet system by passing them to the shared helpers, so
 * checks and checksums work on real files although nothing is launched or shown.
 */
#include "app/applist.h"

#include "app/myglobal.h"
#include "platform/sysutils.h"
#include "util/mytool_files.h"
#include "util/mytool_paths.h"

#include <chrono>
#include <thread>

std::string TQuietAppListSystem::ProgramPath() const {
    return ProgramFilePath();
}

std::string TQuietAppListSystem::ExpandPath(const std::string& stored) const {
    // Just the program folder is filled in; the four other folders are handed over empty.
    return ExpandPathIn(stored, TExpandFolders{GetProgramFolder(), {}, {}, {}, {}});
}

bool TQuietAppListSystem::FileExists(const std::string& path) const {
    return MyFileExists(path);
}

bool TQuietAppListSystem::DirectoryExists(const std::string& path) const {
    return MyDirectoryExists(path);
}

std::string TQuietAppListSystem::FileCrc32(const std::string& path) const {
    return GetFileCrc32(path);
}

void TQuietAppListSystem::Sleep(int milliseconds) {
    // A real wait: the calling thread blocks for at least this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
