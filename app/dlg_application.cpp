/*
 * Holds the decisions of the dialogs about names and targets, without touching a window. The check
 * functions trim their argument in place and then judge it, so the caller can put the cleaned text
 * back whatever the verdict. The functions for a chosen file or folder overwrite the target but
 * replace the name only when it is blank.
 */
#include "app/dlg_application.h"

#include "util/mytool_paths.h"
#include "util/mytool_strings.h"

std::string SingleInstanceMutexName(const std::string& programPath) {
    return "vzstart-driftpad" + FastUpperCase(LeftChars(programPath, 1));
}

namespace {

bool Blank(const std::string& text) {
    return TrimText(text).empty();
}

} // namespace

TDialogInput CheckApplicationFields(TApplicationFields& fields) {
    fields.Name = TrimText(fields.Name);
    fields.Exe = TrimText(fields.Exe);
    fields.Param = TrimText(fields.Param);
    // Missing input is reported before a bad name. Parameters may stay empty.
    if (fields.Name.empty() || fields.Exe.empty())
        return TDialogInput::Incomplete;
    if (fields.Name.find('\\') != std::string::npos)
        return TDialogInput::InvalidName;
    return TDialogInput::Complete;
}

TDialogInput CheckFolderName(std::string& name) {
    name = TrimText(name);
    if (name.empty())
        return TDialogInput::Incomplete;
    // The whole name: a file-name check reads only the part after the last separator, which
    // would let "A/B" through.
    return name.find_first_of("/\\:*?\"<>|") == std::string::npos ? TDialogInput::Complete
                                                                  : TDialogInput::InvalidName;
}

void TakeChosenFile(const std::string& file, TApplicationFields& fields) {
    fields.Exe = file;
    if (Blank(fields.Name))
        fields.Name = FileNameWithoutExt(file);
}

std::string FolderPartOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    // "D:\Tools\a.exe" gives "D:\Tools\"; a path already ending in the separator comes back whole.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int WindowStateIndex(const std::string& text) {
    const std::string lower = FastLowerCase(text);
    // The bound must match the number of entries in WindowStateTexts.
    for (int i = 0; i < 3; ++i)
        if (lower == FastLowerCase(WindowStateTexts[i]))
            return i;
    return 0;
}

void TakeChosenFolder(const std::string& folder, TApplicationFields& fields) {
    std::string bare = folder;
    while (!bare.empty() && bare.back() == '\\')
        bare.pop_back();
    fields.Exe = bare + "\\";
    // For "D:\Tools\" the name is "Tools". For "D:\" the bare text is "D:" with no separator left;
    // npos + 1 wraps to 0, so the whole "D:" becomes the name.
    if (Blank(fields.Name))
        fields.Name = bare.substr(bare.find_last_of('\\') + 1);
}
