/*
 * Turns a folder tree of scripts into one image file. The tree is read into memory as a flat list
 * of named sources, the list is compiled as a single program, and the result is written to a file
 * that must be committed at the end. A stage runs only when the one before it succeeded, and a
 * failure ends the work with false, its message left in the caller's error list.
 */
#include <algorithm>

#include "foundation/content_text.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "platform/sys/file.h"
#include "platform/sys/write_file.h"
#include "script/kiv_image.h"
#include "script/kiv_source.h"

namespace {

// The size is asked for once, before the read, so a file that then delivers fewer bytes counts as
// a failure instead of passing as a shortened script.
bool ReadWhole(const std::string& path, std::string* bytes) {
    GxSysFile file;
    GxSysFileInfo info;
    if (!file.OpenRead(path) || !file.GetInfo(&info)) return false;
    bytes->resize(static_cast<size_t>(info.size));
    return file.Read(bytes->data(), bytes->size()) == bytes->size();
}

// The ".txt" files of the folder and of its subfolders, each under its path
// from the top folder ("map/cave.txt"): scripts name the files of other
// folders that way.
bool ReadSources(const std::string& folder, const std::string& prefix, std::vector<GxKivSourceFile>* files,
                 std::vector<GxWString>* errors) {
    std::vector<GxSysFolderEntry> entries;
    if (!GxSysListFolder(folder, &entries)) {
        errors->push_back(GxUtf8ToWide(folder) + u": the folder cannot be read");
        return false;
    }
    std::vector<std::string> names;
    std::vector<std::string> folders;
    // The ending is compared in lower case, so "Cave.TXT" is taken too; files with other endings
    // are passed over without a message.
    for (const GxSysFolderEntry& entry : entries) {
        if (entry.isFolder)
            folders.push_back(entry.name);
        else if (GxStringToLower(GxUtf8ToWide(entry.name)).ends_with(u".txt"))
            names.push_back(entry.name);
    }
    // Sorting makes the order of the sources independent of the order in which the folder is
    // listed. A folder's own files come before those of its subfolders, so "b.txt" precedes
    // "a/x.txt".
    std::sort(names.begin(), names.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& name : names) {
        std::string bytes;
        if (!ReadWhole(folder + "/" + name, &bytes)) {
            errors->push_back(GxUtf8ToWide(prefix + name) + u": the file cannot be read");
            return false;
        }
        std::string_view text = bytes;
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        files->push_back({GxUtf8ToWide(prefix + name), GxUtf8ToWide(text)});
    }
    for (const std::string& sub : folders) {
        // The prefix grows with the depth: "map/" for the first level, then "map/north/" for a
        // folder inside it.
        if (!ReadSources(folder + "/" + sub, prefix + sub + "/", files, errors)) return false;
    }
    return true;
}

}  // namespace

bool GxKivCompileScriptFolder(const std::string& scriptsFolder, const std::string& imagePath,
                              std::vector<GxWString>* errors) {
    std::vector<GxKivSourceFile> files;
    if (!ReadSources(scriptsFolder, "", &files, errors)) return false;
    GxKiv kiv;
    if (!GxKivCompileProgram(kiv, files, errors)) return false;
    GxSysWriteFile file;
    if (!file.Open(imagePath)) {
        errors->push_back(GxUtf8ToWide(imagePath) + u": the image cannot be written");
        return false;
    }
    GxContentTextWriter writer(&file);
    // The steps stop at the first failure, and the flush must come before Commit, which is reached
    // only when header, program and flush all succeeded.
    const bool written = writer.WriteHeader(kGxKivTextMagic, 1) && kiv.Save(writer) && writer.Flush();
    if (!written || !file.Commit()) {
        errors->push_back(GxUtf8ToWide(imagePath) + u": the image cannot be written");
        return false;
    }
    return true;
}
