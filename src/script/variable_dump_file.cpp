#include "script/variable_dump_file.h"

#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/system_files.h"
#include "platform/sys/text_file.h"
#include "script/kiv.h"
#include "script/worker.h"

namespace {

// Whether the folded path names something below the folder (given with a
// trailing '/').
bool IsInside(const GxWString& full, const GxWString& folder) {
    return folder.size() > 1 && full.size() > folder.size() && full.starts_with(folder);
}

GxWString FolderWithSeparator(const GxWString& folder) {
    if (folder.empty()) return {};
    const GxWString full = GxGetFullPath(folder);
    return full.empty() ? GxWString() : GxPathAddSeparator(full, u'/');
}

}  // namespace

GxWString GxKivDumpAllVariables(const GxKiv& kiv, const GxKivWorker& worker) {
    GxWString text;
    kiv.DumpVariables(text, 0);
    worker.DumpVariables(text, 1);
    return text;
}

bool GxKivIsDumpPathAllowed(const GxWString& path, const GxWString& saveFolder) {
    if (path.empty()) return false;
    const GxWChar first = path.front();
    // Rooted paths, Windows drive letters and network names are absolute.
    if (first == u'/' || first == u'\\' || first == u'~') return false;
    if (path.size() >= 2 && path[1] == u':') return false;
    // The relative path is folded against the game folder ("." and ".."
    // resolved), so "../" cannot climb out unnoticed.
    const GxWString full = GxGetFullPath(path);
    if (full.empty()) return false;
    return IsInside(full, FolderWithSeparator(GxGetCurrentDirectory())) ||
           IsInside(full, FolderWithSeparator(saveFolder));
}

bool GxKivDumpVariablesToFile(const GxWString& path, const GxKiv& kiv, const GxKivWorker& worker,
                              const GxWString& saveFolder) {
    if (!GxKivIsDumpPathAllowed(path, saveFolder)) {
        GxPrintError(
            u"DumpVarToFile/ゲームフォルダかセーブフォルダの中への相対パスにしか書き出せません (%s)\n", path);
        return false;
    }
    return GxSysWriteUtf16Text(GxGetFullPath(path), GxKivDumpAllVariables(kiv, worker));
}
