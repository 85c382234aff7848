// Whole-file reading and writing with retries, the file lock and rotating backups.
#pragma once
#include <string>

bool MyFileExists(const std::string& name);
bool ReadFileText(const std::string& name, std::string& bytes);
bool WriteFileText(const std::string& name, const std::string& bytes, bool useLock);
bool WriteUtf8File(const std::string& name, const std::string& text, bool withMark);
