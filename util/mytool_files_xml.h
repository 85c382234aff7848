// Whole-file reading and writing of XML documents, with the rotating backups.
#pragma once
#include <string>

class TNativeXml;

// False only when reading the text into the document stopped at damage (the document then
// holds what was read before it); a missing, unreadable or empty file leaves it untouched.
bool LoadListFromFile(TNativeXml& doc, const std::string& name);
// Writes the document in readable form, then rotates the backups; false (after
// "Error: Could not save file: " + name when showError) when the file could not be written.
bool SaveListWithBackups(TNativeXml& doc, const std::string& name, bool showError, int backupCount);
