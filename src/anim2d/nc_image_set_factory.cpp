/*
 * Hands out crammed image sets by name and moves them between being registered in m_Sets, resting
 * in m_Kept and being deleted. A request looks at the registered sets first, then compares the
 * file's checksum with that of a kept set, and parses the file only if neither serves. Releases by
 * pointer or by name meet in ReleaseEntry, which picks the store or deletion. Methods call each
 * other while holding the one mutex, so GxMutex must let the same thread lock it again.
 */
#include "anim2d/nc_image_set_factory.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_text.h"
#include "foundation/digest.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "graphics/image_prefetch.h"

namespace {

// The reader of a loaded ".gis" file by its first byte: 'T' text, 'B' binary,
// anything else none.
std::unique_ptr<GxContentReaderBase> MakeSetReader(const GxBinBuffer& buffer, const char** magic) {
    switch (buffer.GetFirstByte()) {
        case 'T':
            *magic = "TGIMGSET";
            return std::make_unique<GxContentTextReader>(buffer, true);
        case 'B':
            *magic = "BGIMGSET";
            return std::make_unique<GxContentBinaryReader>(buffer, true);
        default:
            return nullptr;
    }
}

bool HasAllTextures(const GxNcCrammedImageSet& set) {
    return std::all_of(set.m_CrammedImages.begin(), set.m_CrammedImages.end(),
                       [](const GxNcCrammedImage& image) { return image.m_Texture != nullptr; });
}

// The bytes of the crammed images' pixels (2 a pixel in economy mode, else
// 4); a size the file leaves out still costs a page, so nothing is kept free.
uint64_t PixelBytes(const GxNcCrammedImageSet& set) {
    constexpr uint64_t kLeast = 4096;
    uint64_t bytes = 0;
    for (const GxNcCrammedImage& image : set.m_CrammedImages) {
        // Widened to 64 bits before multiplying, with negative sizes taken as 0. A 256x256 image
        // costs 262144 bytes, or 131072 in economy mode; a 0x0 one costs 4096.
        const uint64_t pixels =
            uint64_t(std::max(image.m_ImageWidth, 0)) * uint64_t(std::max(image.m_ImageHeight, 0));
        bytes += std::max(pixels * (set.m_EconomyMode ? 2 : 4), kLeast);
    }
    return bytes;
}

}  // namespace

GxNcCrammedImageSetFactory::~GxNcCrammedImageSetFactory() {
    ReleaseAll();
}

GxNcCrammedImageSet* GxNcCrammedImageSetFactory::GetCrammedImageSet(const GxWString& name,
                                                                    bool loadTextures) {
    GxMutexScopedLock lock(m_Mutex);
    // The key keeps the extension as requested while the path replaces it: "UI/Title" gives the
    // key "ui/title" and the path "UI/Title.gis". Requests share a set when their lower-cased
    // names are equal.
    GxWString key = GxStringToLower(name);
    GxWString path = GxPathReplaceExtension(name, u".gis");
    // A registered set is returned without reading its file, whatever loadTextures says, so a
    // changed file is noticed only after the set has left m_Sets.
    if (GxNcCrammedImageSet* found = Find(key)) {
        found->AddRef();
        return found;
    }

    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, false, false) || buffer.GetSize() == 0) {
        GxPrintError(u"GetCrammedImageSet:Load Failed:%s\n", path);
        return nullptr;
    }
    // Computed even when a kept set exists, since that set is given back only if both CRC and size
    // match the file as it is now.
    const FileSum file{GxCrc32(buffer.GetData(), buffer.GetSize()), buffer.GetSize()};
    if (std::optional<Kept> kept = m_Kept.Take(key)) {
        // The store's reference becomes the caller's.
        if (kept->file == file) {
            // Take has removed the entry from the store. Its textures are all present, so the set
            // skips the pending list even when loadTextures is false.
            GxNcCrammedImageSet* result = kept->set.get();
            m_Sets[key] = std::move(kept->set);
            m_Files[key] = file;
            return result;
        }
        std::vector<Kept> changed;
        changed.push_back(std::move(*kept));
        Discard(std::move(changed));
    }
    const char* magic = nullptr;
    std::unique_ptr<GxContentReaderBase> reader = MakeSetReader(buffer, &magic);
    if (!reader) return nullptr;
    uint32_t version = 0;
    if (!reader->ReadHeader(magic, &version)) {
        GxPrintError(u"GetCrammedImageSet:Load Failed:%s\n", path);
        return nullptr;
    }

    // A new set starts with a count of 1, which is the caller's reference.
    auto set = std::make_unique<GxNcCrammedImageSet>();
    set->m_Name = path;
    set->m_Folder = GxPathGetDirectory(key);
    GxNcReadCrammedImageSet(*reader, *set);
    GxNcCrammedImageSet* result = set.get();
    m_Sets[key] = std::move(set);
    m_Files[key] = file;
    // Needs both arrays complete. The set is already registered, but moving its unique_ptr did not
    // move the set itself.
    result->BindPatterns();

    if (!loadTextures) {
        m_Pending.push_back(result);
        return result;
    }
    if (!result->LoadAttachedTexture(result->m_Folder)) {
        // Tried again at the next request (the texture may come); said once a run.
        if (GxIsFirstMissingFileReport(path)) GxPrintError(u"GetCrammedImageSet:Load Failed:%s\n", path);
        // Deletes the set, so result must not be used past this line.
        m_Sets.erase(key);  // the set's destructor gives back the textures that did load
        m_Files.erase(key);
        return nullptr;
    }
    return result;
}

void GxNcCrammedImageSetFactory::PrefetchTextures(const std::vector<GxWString>& names) {
    std::vector<GxWString> files;
    {
        GxMutexScopedLock lock(m_Mutex);
        for (const GxWString& name : names) {
            const GxWString key = GxStringToLower(name);
            if (m_Sets.count(key) != 0 || m_Kept.Has(key)) continue;
            GxBinBuffer buffer;
            if (!GxLoadFile(buffer, GxPathReplaceExtension(name, u".gis"), false, true) ||
                buffer.GetSize() == 0)
                continue;
            const char* magic = nullptr;
            std::unique_ptr<GxContentReaderBase> reader = MakeSetReader(buffer, &magic);
            uint32_t version = 0;
            if (!reader || !reader->ReadHeader(magic, &version)) continue;
            // A throwaway set, parsed for its file names alone: it is neither registered nor
            // bound, and no texture is made for it.
            GxNcCrammedImageSet set;
            GxNcReadCrammedImageSet(*reader, set);
            const GxWString folder = GxPathGetDirectory(key);
            for (const GxNcCrammedImage& image : set.m_CrammedImages)
                files.push_back(folder + image.m_FileName);
        }
    }
    GxGetImagePrefetch().Prefetch(files);
}

GxNcCrammedImageSet* GxNcCrammedImageSetFactory::Find(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    auto entry = m_Sets.find(GxStringToLower(name));
    return entry == m_Sets.end() ? nullptr : entry->second.get();
}

void GxNcCrammedImageSetFactory::ReleaseEntry(
    std::map<GxWString, std::unique_ptr<GxNcCrammedImageSet>>::iterator entry) {
    GxNcCrammedImageSet* set = entry->second.get();
    // Copied, because erasing the entry destroys its key while m_Files still needs it.
    const GxWString key = entry->first;
    if (set->GetRefCount() == 1 && m_Kept.GetCapacity() > 0 && HasAllTextures(*set)) {
        // At rest in the store with its last reference (a whole set is not pending).
        const uint64_t bytes = PixelBytes(*set);
        // The set leaves m_Sets without a Release, so its count stays 1 in the store. PixelBytes
        // has to run before this move, which empties the map's pointer.
        Kept kept{std::move(entry->second), m_Files[key]};
        m_Sets.erase(entry);
        m_Files.erase(key);
        Discard(m_Kept.Put(key, std::move(kept), bytes));
        return;
    }
    set->Release();
    if (set->GetRefCount() > 0) return;
    // m_Pending holds plain pointers, so the set must leave it before the next line deletes it.
    RemovePending(set);
    m_Sets.erase(entry);
    m_Files.erase(key);
}

void GxNcCrammedImageSetFactory::Discard(std::vector<Kept> kept) {
    // The count goes from 1 to 0, which gives back the textures; the objects themselves die with
    // the vector.
    for (Kept& entry : kept) entry.set->Release();
}

void GxNcCrammedImageSetFactory::SetStoreCapacity(uint64_t bytes) {
    GxMutexScopedLock lock(m_Mutex);
    Discard(m_Kept.SetCapacity(bytes));
}

uint64_t GxNcCrammedImageSetFactory::GetStoredBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Kept.GetBytes();
}

size_t GxNcCrammedImageSetFactory::GetStoredCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Kept.GetCount();
}

void GxNcCrammedImageSetFactory::Release(GxNcCrammedImageSet* set) {
    if (!set) return;
    GxMutexScopedLock lock(m_Mutex);
    // Searched by pointer, since m_Name is no key: it keeps the case of the request and has the
    // extension replaced.
    auto entry =
        std::find_if(m_Sets.begin(), m_Sets.end(), [set](const auto& e) { return e.second.get() == set; });
    if (entry == m_Sets.end()) {
        GxPrintSlightError(
            u"Warning/GxNcCrammedImageSetFactory You tried to release the object does not exist(%s)\n",
            set->m_Name);
        return;
    }
    ReleaseEntry(entry);
}

void GxNcCrammedImageSetFactory::ReleaseByName(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    auto entry = m_Sets.find(GxStringToLower(name));
    if (entry == m_Sets.end()) {
        GxPrintSlightError(
            u"Warning/GxNcCrammedImageSetFactory You tried to release the object does not exist(%s)\n", name);
        return;
    }
    ReleaseEntry(entry);
}

void GxNcCrammedImageSetFactory::ReleaseAll() {
    GxMutexScopedLock lock(m_Mutex);
    for (auto& entry : m_Sets) entry.second->ReleaseAll();
    // Deletes the sets whatever their counts were, so pointers that callers still hold are invalid
    // afterwards.
    m_Sets.clear();
    m_Files.clear();
    m_Pending.clear();
    Discard(m_Kept.TakeAll());
}

int32_t GxNcCrammedImageSetFactory::GetPendingTextureCount() {
    GxMutexScopedLock lock(m_Mutex);
    return static_cast<int32_t>(m_Pending.size());
}

int32_t GxNcCrammedImageSetFactory::LoadNextPendingTextures() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Pending.empty()) {
        GxNcCrammedImageSet* set = m_Pending.front();
        // Popped before loading and not put back on failure; the set then stays registered with
        // the textures that did load.
        m_Pending.pop_front();
        set->LoadAttachedTexture(set->m_Folder);
    }
    return static_cast<int32_t>(m_Pending.size());
}

int32_t GxNcCrammedImageSetFactory::LoadAllPendingTextures() {
    GxMutexScopedLock lock(m_Mutex);
    // Ends because each call takes one set off the list; with an empty list the first call already
    // returns 0.
    while (LoadNextPendingTextures() > 0) {
    }
    return 0;
}

GxNcOriginImage* GxNcCrammedImageSetFactory::FindOriginImage(const GxWString& setName,
                                                             const GxWString& fileName) {
    GxMutexScopedLock lock(m_Mutex);
    // Find adds no reference, so the returned image is valid only while the set stays alive.
    GxNcCrammedImageSet* set = Find(setName);
    return set ? set->FindOriginImage(fileName) : nullptr;
}

void GxNcCrammedImageSetFactory::ReportNotReleased() {
    GxMutexScopedLock lock(m_Mutex);
    for (const auto& entry : m_Sets) {
        GxPrintError(u"Warning/GxNcCrammedImageSetFactory Object Not Released(%s)\n", entry.first);
    }
}

void GxNcCrammedImageSetFactory::RemovePending(const GxNcCrammedImageSet* set) {
    m_Pending.erase(std::remove(m_Pending.begin(), m_Pending.end(), set), m_Pending.end());
}

GxNcCrammedImageSetFactory& GxNcGetCrammedImageSetFactory() {
    // Never destroyed: job workers and static destructors may still reach it at exit;
    // the core's shut-down empties it.
    static auto* factory = new GxNcCrammedImageSetFactory();
    return *factory;
}
