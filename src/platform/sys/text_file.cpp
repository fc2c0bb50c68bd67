/*
 * Writes UTF-16LE text files, deletes files, builds absolute paths and reads environment
 * variables, with UTF-16 strings at the interface and UTF-8 towards the system. Appending writes
 * straight to the descriptor, while a whole text goes through GxSysWriteFile; both share the
 * newline expansion. An empty path is refused before any system call.
 */
#include "platform/sys/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/sys/text_codec.h"
#include "platform/sys/write_file.h"

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        // write may take only part of the data, so the loop carries on from where it stopped, and
        // a call interrupted by a signal is repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The C runtime's UTF-16LE text mode: every "\n" goes out as CR LF.
void AppendUtf16Text(std::vector<unsigned char>& bytes, GxWStringView text) {
    bytes.reserve(bytes.size() + text.size() * 2 + 4);
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    };
    for (char16_t c : text) {
        // A line feed becomes the bytes 0D 00 0A 00. A CR already in the text is not looked at, so
        // "\r\n" comes out as CR CR LF.
        if (c == u'\n') put(u'\r');
        put(c);
    }
}

const unsigned char kUtf16LeMark[] = {0xFF, 0xFE};

}  // namespace

bool GxSysAppendUtf16Text(GxWStringView path, GxWStringView text) {
    if (path.empty()) return false;
    std::string native = GxSysNativePath(path);
    int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;

    std::vector<unsigned char> bytes;
    struct stat st {};
    // Only an empty file, new or existing, gets the mark, because one further in would be read as
    // a character of the text. Appending empty text to a new file still writes the mark.
    if (::fstat(fd, &st) == 0 && st.st_size == 0) {
        bytes.assign(std::begin(kUtf16LeMark), std::end(kUtf16LeMark));
    }
    AppendUtf16Text(bytes, text);
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool GxSysWriteUtf16Text(GxWStringView path, GxWStringView text) {
    if (path.empty()) return false;
    std::vector<unsigned char> bytes(std::begin(kUtf16LeMark), std::end(kUtf16LeMark));
    AppendUtf16Text(bytes, text);
    GxSysWriteFile file;
    if (!file.Open(GxSysNativePath(path))) return false;
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

// The path is used as spelt: backslashes and letter case are not adjusted. A missing file gives
// false.
bool GxSysDeleteFile(GxWStringView path) {
    if (path.empty()) return false;
    return ::unlink(GxSysNativePath(path).c_str()) == 0;
}

GxWString GxSysGetFullPath(GxWStringView path) {
    if (path.empty()) return {};
    std::string native = GxSysNativePath(path);
    for (char& c : native) {
        if (c == '\\') c = '/';  // data paths may arrive with Windows separators
    }
    std::string full;
    if (!native.empty() && native[0] == '/') {
        full = native;
    } else {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return {};
        full = cwd;
        if (full.empty() || full.back() != '/') full += '/';
        full += native;
    }
    // Fold "." and ".." lexically; the file need not exist.
    std::vector<std::string> parts;
    size_t i = 0;
    // In the working folder /home/x, "a\..\b/./c/" leaves the parts home, x, b, c and ends as
    // "/home/x/b/c/". A ".." at the root is dropped. Links are not resolved, so "link/.." means
    // the folder that holds the link.
    while (i <= full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        out += '/';
        out += p;
    }
    if (out.empty()) out.push_back('/');
    // Splitting lost the trailing slash, so it is put back; a lone "/" is left out because the
    // line above already supplied it.
    if (native.size() > 1 && native.back() == '/') out += '/';
    return GxSysToWide(out, GxSysCodePage::Utf8);
}

GxWString GxSysGetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? GxSysToWide(v, GxSysCodePage::Utf8) : GxWString();
}

// Tells an unset variable (false, *value untouched) from one set to nothing (true, empty string);
// GxSysGetEnv returns an empty string for both.
bool GxSysFindEnv(GxWStringView name, GxWString* value) {
    const std::string native = GxSysFromWide(name, GxSysCodePage::Utf8);
    // A name with '=' or a NUL can name no variable.
    if (native.empty() || native.find_first_of(std::string("=\0", 2)) != std::string::npos) return false;
    const char* v = std::getenv(native.c_str());
    if (!v) return false;
    if (value) *value = GxSysToWide(v, GxSysCodePage::Utf8);
    return true;
}
