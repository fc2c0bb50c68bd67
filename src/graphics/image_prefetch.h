// GxImagePrefetch: pictures a screen is about to show, decoded ahead on a few
// worker threads, so that the texture loads of its first frame (on the main
// thread, one at a time as widgets ask) find the pixels ready and only upload
// them. A load whose picture a worker is still decoding waits for that one
// picture; a picture no worker has started yet is left to the load itself,
// which decodes it as without a prefetch. Failures are not reported here: a
// file that cannot be read or decoded is simply not held, and the load that
// asks for it reports it as usual (once).
// Only PNG files are taken. The workers start with the first Prefetch and are
// joined by Stop (the core's shut-down); pictures nobody took are dropped by
// DropUnclaimed (after a scene's entry) and by the next Stop.
// Safe from any thread (texture loads also run on the shared assets' workers).
// One global instance (GxGetImagePrefetch); tests may build their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/async_job.h"
#include "foundation/object_base.h"
#include "platform/gpu/gpu_image.h"
#include "platform/sys/wide_string.h"

class GxImagePrefetch {
public:
    static constexpr int32_t kDefaultWorkers = 3;

    explicit GxImagePrefetch(int32_t workers = kDefaultWorkers);
    // Stop.
    ~GxImagePrefetch();
    GxImagePrefetch(const GxImagePrefetch&) = delete;
    GxImagePrefetch& operator=(const GxImagePrefetch&) = delete;

    // Queues the decoding of each PNG file of the list not held or queued yet
    // (in list order); other files are ignored.
    void Prefetch(const std::vector<GxWString>& files);
    // The decoded picture of the file (as GxGpuDecodeImage gives it), taken
    // out of the store; waits while a worker decodes it. False when the file
    // was never queued, is still waiting for a worker (it is then dropped),
    // or could not be read or decoded.
    bool Take(const GxWString& file, GxGpuImage* image);
    // Drops every picture not taken, waiting for those being decoded.
    void DropUnclaimed();
    // DropUnclaimed, then joins the workers; a later Prefetch starts them again.
    void Stop();

    // Off, Prefetch queues nothing (loads decode as they come); on by default.
    // For measuring what the prefetch gains.
    void SetEnabled(bool enabled);
    // Blocks until the workers have gone through every queued picture.
    void WaitAll();
    // Pictures queued, being decoded or ready, not taken yet.
    size_t GetHeldCount();
    // Whether worker threads are running.
    bool HasWorkers();

private:
    class Job;
    // Deletes the retired jobs no worker holds any more (under the lock).
    void DeleteFinished();

    const int32_t m_WorkerCount;
    GxMutex m_Mutex;
    std::map<GxWString, std::shared_ptr<Job>> m_Jobs;  // by lower-cased name with '/'
    std::vector<std::shared_ptr<Job>> m_Retired;       // taken or dropped, a worker may still hold them
    GxAsyncJobManage m_Workers;
    bool m_Started = false;
    bool m_Enabled = true;
};

// The engine's one prefetch.
GxImagePrefetch& GxGetImagePrefetch();
