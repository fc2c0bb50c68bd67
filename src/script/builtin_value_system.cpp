// Files, log output, locale and time, and writing the variable dump.
#include "foundation/date_time.h"
#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/system_files.h"
#include "platform/sys/locale_info.h"
#include "platform/sys/text_file.h"
#include "script/builtin_value.h"
#include "script/builtin_value_internal.h"

using gx_kiv_builtin::Arg;

namespace {

// One date field of the argument's UTime. The range is the one the game
// scripts were written against; outside it there is no date, so 0.
void DateField(GxKivVariable& args, GxKivVariable& result, int32_t (*field)(int64_t)) {
    const int64_t time = Arg(args, 0).ToInt64();
    result.SetInt(time < 0 || time > kGxKivLastUTime ? 0 : field(time));
}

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

void GxKivBuiltinIsFileExist(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxFileExists(Arg(args, 0).ToStr()));
}

void GxKivBuiltinGetFileSize(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxGetFileSize(Arg(args, 0).ToStr()));
}

void GxKivBuiltinGetCurrentDir(GxKivVariable&, GxKivVariable& result) {
    result.SetStr(GxGetCurrentDirectory());
}

void GxKivBuiltinDebug(GxKivVariable& args, GxKivVariable&) {
    GxPrintDebug(u"%s\n", Arg(args, 0).ToStr());
}

void GxKivBuiltinError(GxKivVariable& args, GxKivVariable&) {
    GxPrintError(u"%s\n", Arg(args, 0).ToStr());
}

void GxKivBuiltinGetLocaleID(GxKivVariable&, GxKivVariable& result) {
    result.SetInt(GxSysGetLocaleId());
}

void GxKivBuiltinGetTimeZoneName(GxKivVariable&, GxKivVariable& result) {
    result.SetStr(GxSysGetTimeZoneName());
}

void GxKivBuiltinGetTimeZoneBias(GxKivVariable&, GxKivVariable& result) {
    result.SetInt(GxSysGetTimeZoneBias());
}

void GxKivBuiltinGetUTime(GxKivVariable&, GxKivVariable& result) {
    result.SetInt(GxTimeNow());
}

void GxKivBuiltinGetYearFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetYear);
}
void GxKivBuiltinGetMonthFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetMonth);
}
void GxKivBuiltinGetDayFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetDay);
}
void GxKivBuiltinGetHourFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetHour);
}
void GxKivBuiltinGetMinFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetMinute);
}
void GxKivBuiltinGetSecFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetSecond);
}
void GxKivBuiltinGetWeekFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetWeekDay);
}
void GxKivBuiltinGetYDayFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetYearDay);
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

bool GxKivWriteVariableDump(const GxWString& path, const GxWString& text, const GxWString& saveFolder) {
    if (!GxKivIsDumpPathAllowed(path, saveFolder)) {
        GxPrintError(
            u"DumpVarToFile/ゲームフォルダかセーブフォルダの中への相対パスにしか書き出せません (%s)\n", path);
        return false;
    }
    return GxSysWriteUtf16Text(GxGetFullPath(path), text);
}
