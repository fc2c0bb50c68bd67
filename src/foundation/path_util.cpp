/*
 * Joins, splits and edits paths purely as text; only GxGetFullPath calls into the platform layer.
 * The directory and file name getters cut at the index LastPartSeparator finds, so the two results
 * put together give the path back. Replacing or testing an extension goes through
 * GxPathGetExtension, so a change to its rule reaches all three.
 */
#include "foundation/path_util.h"

#include "foundation/string_util.h"
#include "platform/sys/text_file.h"

namespace {

bool IsEndSeparator(GxWChar c) {
    return c == u'\\' || c == u'/';
}

// Index of the last '\', '/' or ':', or npos.
size_t LastPartSeparator(const GxWString& path) {
    return path.find_last_of(u"\\/:");
}

}  // namespace

GxWString GxPathAddSeparator(const GxWString& path, GxWChar separator) {
    if (path.empty() || IsEndSeparator(path.back())) return path;
    return path + separator;
}

GxWString GxPathRemoveSeparator(const GxWString& path) {
    if (path.empty() || !IsEndSeparator(path.back())) return path;
    return path.substr(0, path.size() - 1);
}

GxWString GxPathCombine(const GxWString& directory, const GxWString& name, GxWChar separator) {
    if (directory.empty()) return name;
    if (IsEndSeparator(directory.back())) return directory + name;
    return directory + separator + name;
}

GxWString GxPathGetDirectory(const GxWString& path) {
    size_t s = LastPartSeparator(path);
    return s == GxWString::npos ? GxWString() : path.substr(0, s + 1);
}

GxWString GxPathGetFileName(const GxWString& path) {
    size_t s = LastPartSeparator(path);
    return s == GxWString::npos ? path : path.substr(s + 1);
}

GxWString GxPathGetFileTitle(const GxWString& path) {
    GxWString name = GxPathGetFileName(path);
    size_t dot = name.find(u'.');
    return dot == GxWString::npos ? name : name.substr(0, dot);
}

GxWString GxPathGetExtension(const GxWString& path) {
    size_t dot = path.rfind(u'.');
    if (dot == GxWString::npos) return {};
    size_t s = LastPartSeparator(path);
    // A last dot before the last separator belongs to a directory name: "a.b\c" has no extension.
    if (s != GxWString::npos && s > dot) return {};
    return path.substr(dot);
}

GxWString GxPathReplaceExtension(const GxWString& path, const GxWString& extension) {
    GxWString current = GxPathGetExtension(path);
    // The current extension is the tail of the path, so its length alone says where to cut. The
    // new one must bring its own dot.
    return path.substr(0, path.size() - current.size()) + extension;
}

bool GxPathHasExtension(const GxWString& path, const GxWString& extension) {
    return GxStringCompareNoCase(GxPathGetExtension(path), extension) == 0;
}

GxWString GxGetFullPath(const GxWString& path) {
    GxWString full = GxSysGetFullPath(path);
    // A result of 520 units still passes; a longer one comes back empty.
    return full.size() > 520 ? GxWString() : full;
}
