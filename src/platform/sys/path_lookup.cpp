#include "platform/sys/path_lookup.h"

#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/sys/char_case.h"
#include "platform/sys/text_codec.h"

namespace {

// A change to a folder made within one tick of the kernel's coarse clock after
// the folder was listed can keep the same modification time. A listing taken
// that close to the folder's last change is not trusted; it is read again at
// its next use, until it is older than this margin.
constexpr int64_t kSettleMarginNs = 50'000'000;

int64_t ToNs(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string FoldName(const std::string& name) {
    bool ascii = true;
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out = name;
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        return out;
    }
    GxWString wide = GxSysToLowerFull(GxSysToWide(name, GxSysCodePage::Utf8));
    return GxSysFromWide(wide, GxSysCodePage::Utf8);
}

struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modifiedNs = 0;
    bool settled = false;
    // folded name -> the names on disk that fold to it
    std::unordered_map<std::string, std::vector<std::string>> names;
};

class ListingCache {
public:
    // The name in `folder` that matches `component` ignoring case, or empty.
    std::string Match(const std::string& folder, const std::string& component) {
        struct stat st {};
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            m_Listings.erase(folder);
            return {};
        }
        Listing& listing = m_Listings[folder];
        int64_t modifiedNs = ToNs(st.st_mtim);
        if (!listing.settled || listing.device != st.st_dev || listing.inode != st.st_ino ||
            listing.modifiedNs != modifiedNs) {
            Scan(folder, st, listing);
        }
        auto it = listing.names.find(FoldName(component));
        if (it == listing.names.end()) return {};
        const std::vector<std::string>& spellings = it->second;
        for (const std::string& s : spellings) {
            if (s == component) return s;
        }
        return spellings.front();
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Listings.clear();
    }

    uint64_t ScanCount() const { return m_Scans.load(); }

private:
    void Scan(const std::string& folder, const struct stat& st, Listing& listing) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        int64_t scanNs = ToNs(now);
        int64_t modifiedNs = ToNs(st.st_mtim);

        listing.names.clear();
        std::vector<GxSysFolderEntry> entries;
        GxSysListFolder(folder, &entries);
        for (GxSysFolderEntry& e : entries) {
            std::vector<std::string>& spellings = listing.names[FoldName(e.name)];
            // Keep the spellings sorted so the choice among case twins is stable.
            auto pos = spellings.begin();
            while (pos != spellings.end() && *pos < e.name) ++pos;
            spellings.insert(pos, std::move(e.name));
        }
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
        listing.modifiedNs = modifiedNs;
        listing.settled = modifiedNs + kSettleMarginNs < scanNs;
        ++m_Scans;
    }

    std::mutex m_Mutex;
    std::unordered_map<std::string, Listing> m_Listings;
    std::atomic<uint64_t> m_Scans{0};
};

ListingCache& Cache() {
    // Never destroyed: files may still be looked up from static destructors.
    static ListingCache* cache = new ListingCache;
    return *cache;
}

GxSysPathKind KindOf(const std::string& native) {
    GxSysFileInfo info;
    return GxSysGetFileInfo(native, &info) ? info.kind : GxSysPathKind::None;
}

}  // namespace

GxSysPathKind GxSysFindPath(GxWStringView path, std::string* native) {
    std::string wanted = GxSysNativePath(path);
    for (char& c : wanted) {
        if (c == '\\') c = '/';
    }
    if (wanted.empty()) return GxSysPathKind::None;

    GxSysPathKind kind = KindOf(wanted);
    if (kind != GxSysPathKind::None) {
        if (native) *native = wanted;
        return kind;
    }

    // Split into components; the part of the path that exists as written is
    // taken as it stands (no listing of busy folders such as /tmp), the rest is
    // matched name by name in its parent folder's listing.
    std::vector<std::string> components;
    for (size_t i = 0; i < wanted.size();) {
        size_t j = wanted.find('/', i);
        if (j == std::string::npos) j = wanted.size();
        if (j > i) components.push_back(wanted.substr(i, j - i));
        i = j + 1;
    }
    const std::string root = wanted[0] == '/' ? "/" : "";
    auto join = [](std::string base, const std::string& name) {
        if (!base.empty() && base.back() != '/') base += '/';
        return base + name;
    };

    size_t exact = components.size();
    std::string found;
    while (exact > 0) {
        --exact;
        found = root;
        for (size_t k = 0; k < exact; ++k) found = join(found, components[k]);
        if (exact == 0 || KindOf(found) == GxSysPathKind::Folder) break;
    }
    for (size_t k = exact; k < components.size(); ++k) {
        const std::string& component = components[k];
        std::string actual = component;
        if (component != "." && component != "..") {
            std::string folder = found.empty() ? "." : found;
            actual = Cache().Match(folder, component);
            if (actual.empty()) return GxSysPathKind::None;
        }
        found = join(found, actual);
    }
    kind = KindOf(found);
    if (kind != GxSysPathKind::None && native) *native = found;
    return kind;
}

void GxSysForgetFolderListings() {
    Cache().Clear();
}

uint64_t GxSysFolderScanCount() {
    return Cache().ScanCount();
}
