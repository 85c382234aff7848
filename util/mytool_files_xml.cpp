/*
 * Loads an XML document from a file's text and saves it back through the shared file routines,
 * reporting a failed save in a message box on request.
 */
#include "util/mytool_files_xml.h"

#include "platform/xml/NativeXml.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"

bool LoadListFromFile(TNativeXml& doc, const std::string& name) {
    std::string text;
    ReadUtf8File(name, text);
    if (text.empty())
        return true;
    doc.Clear();
    return doc.ReadFromString(text);
}

bool SaveListWithBackups(TNativeXml& doc, const std::string& name, bool showError,
                         int backupCount) {
    doc.SetXmlFormat(TXmlFormat::Readable);
    if (WriteFileText(name, doc.WriteToString(), true)) {
        // Reached only after a successful write, so a failed save does not rotate the backups.
        RotateBackups(name, backupCount);
        return true;
    }
    if (showError)
        ShowInfoTopmost("Error: Could not save file: " + name);
    return false;
}
