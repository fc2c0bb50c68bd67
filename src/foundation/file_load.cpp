#include "foundation/file_load.h"

#include <cstring>

#include "foundation/file_cache.h"
#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/string_util.h"

bool GxLoadFile(GxBinBuffer& buffer, const GxWString& path, bool useCache, bool quiet) {
    GxWString key = GxStringToLower(path);
    GxFileHandle handle;
    if (!GxFileOpen(handle, path)) {
        // Effect projects and models are loaded again by each effect or card that shows them.
        if (!quiet && GxIsFirstMissingFileReport(path))
            GxPrintError(u"File open error or not exist:%s\n", path);
        return false;
    }

    GxFileCache& cache = GxGetFileCache();
    if (useCache) {
        bool hit = false;
        {
            // The copy is made under the cache's lock, so no other thread can
            // evict the bytes meanwhile. The handle is closed only after the
            // lock is released: closing takes the file-layer mutex, which is
            // never taken after the cache's.
            GxMutexScopedLock lock(cache.GetMutex());
            if (GxFileCacheBuffer* cached = cache.Find(key, handle.GetTimeStamp())) {
                buffer.Allocate(cached->GetSize());
                if (cached->GetSize() > 0)
                    std::memcpy(buffer.GetData(), cached->GetData(), cached->GetSize());
                hit = true;
            }
        }
        if (hit) {
            GxFileClose(handle);
            return true;
        }
    }

    uint32_t size = handle.GetSize();
    buffer.Allocate(size);
    if (size > 0) {
        if (GxFileRead(buffer.GetData(), size, handle) != size) {
            if (!quiet) GxPrintError(u"File read error:%s\n", path);
            GxFileClose(handle);
            return false;
        }
        if (useCache) cache.Add(key, buffer, handle.GetTimeStamp());
    }
    GxFileClose(handle);
    return true;
}

bool GxLoadTextFile(GxBinBuffer& buffer, const GxWString& path, bool, bool quiet) {
    GxFileHandle handle;
    if (!GxFileOpen(handle, path)) {
        if (!quiet) GxPrintError(u"File open error:%s\n", path);
        return false;
    }
    uint32_t size = handle.GetSize();
    if (size > UINT32_MAX - 2) {
        if (!quiet) GxPrintError(u"File read error:%s\n", path);
        GxFileClose(handle);
        return false;
    }
    buffer.Allocate(size + 2);
    if (size > 0 && GxFileRead(buffer.GetData(), size, handle) != size) {
        if (!quiet) GxPrintError(u"File read error:%s\n", path);
        GxFileClose(handle);
        return false;
    }
    GxFileClose(handle);
    return true;
}
