// The diagnostics' file operations in memory, for the tests of what uses them.
#pragma once
#include "diagnostics/uMyTraceUtils.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Files in memory: writes fail while a file is read-only, reads fail a given number of times.
class TFakeFiles : public TTraceFileSystem {
public:
    // A path exists exactly when it has a key here, so a file with empty bytes still counts as
    // present.
    std::map<std::string, std::string> Files;
    std::map<std::string, bool> ReadOnly;
    std::map<std::string, TTraceTime> Modified;
    std::set<std::string> Folders;
    // Counts down by one with each failing read: with 2, the first two reads fail and the third
    // succeeds.
    int ReadFailures = 0;
    // The order of the operations, for tests to compare. A pause stands as its bare number, and
    // failed reads and writes are listed too; Exists, ModifiedTime and FolderExists leave no
    // entry.
    std::vector<std::string> Calls;

    bool Exists(const std::string& path) override { return Files.count(path) > 0; }
    bool Read(const std::string& path, std::string& bytes) override {
        Calls.push_back("read");
        if (ReadFailures > 0) {
            --ReadFailures;
            return false;
        }
        bytes = Files[path];
        return true;
    }
    bool Write(const std::string& path, std::string_view bytes) override {
        Calls.push_back("write");
        // A path never marked read-only gets false here and can be written; a refused write leaves
        // the old bytes in place.
        if (ReadOnly[path])
            return false;
        Files[path] = std::string(bytes);
        return true;
    }
    void ClearAttributes(const std::string& path) override {
        Calls.push_back("clear");
        ReadOnly[path] = false;
    }
    void Sleep(int milliseconds) override { Calls.push_back(std::to_string(milliseconds)); }
    bool ModifiedTime(const std::string& path, TTraceTime& time) override {
        if (!Files.count(path))
            return false;
        // A file without a set time yields a value-initialised TTraceTime.
        time = Modified[path];
        return true;
    }
    bool Delete(const std::string& path) override {
        Calls.push_back("delete");
        return Files.erase(path) > 0;
    }
    bool FolderExists(const std::string& path) override { return Folders.count(path) > 0; }
};
