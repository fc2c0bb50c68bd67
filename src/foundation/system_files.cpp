/*
 * Forwards folder and file operations to the platform layer and turns numbers into text, keeping
 * no state of its own. Platform results are passed on as they come, except that the working folder
 * gets a '/' appended.
 */
#include "foundation/system_files.h"

#include "foundation/format.h"
#include "foundation/string_util.h"
#include "platform/sys/folders.h"
#include "platform/sys/text_file.h"

namespace {

// The callers keep these texts in 70-character buffers.
constexpr size_t kNumberTextMax = 69;

// Text of up to 69 characters passes unchanged. "%f" of 1e300 gives 308, of which only the leading
// digits remain, so a cut text no longer shows the number's size.
GxWString CutNumberText(GxWString text) {
    if (text.size() > kNumberTextMax) text.resize(kNumberTextMax);
    return text;
}

}  // namespace

GxWString GxIntToString(int value) {
    return CutNumberText(GxFormatString(u"%d", value));
}

GxWString GxFloatToString(double value) {
    return CutNumberText(GxFormatString(u"%f", value));
}

bool GxCreateDirectory(GxWStringView path) {
    return GxSysCreateDirectories(path);
}

bool GxDeleteFile(GxWStringView path) {
    // '\' becomes '/' before the call, so "save\c.dat" deletes "save/c.dat".
    return GxSysDeleteFile(GxReplaceChar(GxWString(path), u'\\', u'/'));
}

bool GxMoveFile(GxWStringView from, GxWStringView to) {
    return GxSysMoveFileNoReplace(from, to);
}

bool GxIsDirectory(GxWStringView path) {
    return GxSysIsDirectory(path);
}

bool GxFileExistsOnDisk(GxWStringView path) {
    return GxSysIsReadableFile(path);
}

// The system already writes '/' between folders here.
GxWString GxGetCurrentDirectory() {
    return GxSysGetCurrentDirectory() + u"/";
}

bool GxSetCurrentDirectory(GxWStringView path) {
    return GxSysSetCurrentDirectory(path);
}

GxWString GxGetMyDocumentsPath() {
    return GxSysGetDocumentsFolder();
}
