#include "graphics/image_prefetch.h"

#include <algorithm>
#include <utility>

#include "foundation/bin_buffer.h"
#include "foundation/file_load.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "platform/sys/event.h"

namespace {

GxWString KeyOf(const GxWString& file) {
    GxWString key = GxStringToLower(file);
    std::replace(key.begin(), key.end(), u'\\', u'/');
    return key;
}

}  // namespace

// One picture's decoding. Its state moves Queued -> Running -> Ready or
// Failed on the worker; a load that finds it Queued, or a drop, makes it
// Dropped, and a worker that comes to it then does nothing.
class GxImagePrefetch::Job final : public GxAsyncJobBase {
public:
    explicit Job(GxWString file) : m_File(std::move(file)) {}

    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {
        {
            GxMutexScopedLock lock(m_StateMutex);
            if (m_State != State::Queued) return;
            m_State = State::Running;
        }
        GxGpuImage image;
        GxGpuImageInfo info;
        GxBinBuffer buffer;
        // Quiet: the load that finds nothing here reads the file itself and says what is wrong.
        // Only a PNG's content: every load's own decoder gives the same pixels for it.
        const bool decoded =
            GxLoadFile(buffer, m_File, true, true) && buffer.GetSize() > 0 &&
            GxGpuSucceeded(GxGpuDecodeImage(buffer.GetData(), buffer.GetSize(), &image, &info)) &&
            info.fileFormat == GxGpuImageFileFormat::Png;
        {
            GxMutexScopedLock lock(m_StateMutex);
            if (m_State == State::Running) {
                m_State = decoded ? State::Ready : State::Failed;
                if (decoded) m_Image = std::move(image);
            }
        }
        m_Done.Set();
    }

    // The picture for a load: waits while it is decoded; a job not started
    // yet is dropped (the load decodes it itself).
    bool Claim(GxGpuImage* out) {
        {
            GxMutexScopedLock lock(m_StateMutex);
            if (m_State == State::Queued) {
                m_State = State::Dropped;
                return false;
            }
            if (m_State == State::Dropped) return false;
        }
        GxSysWaitEvent(m_Done, kGxSysWaitInfinite);
        GxMutexScopedLock lock(m_StateMutex);
        if (m_State != State::Ready) return false;
        *out = std::move(m_Image);
        m_Image = GxGpuImage{};
        m_State = State::Dropped;
        return true;
    }

    void Drop() {
        GxGpuImage freed;
        GxMutexScopedLock lock(m_StateMutex);
        m_State = State::Dropped;
        freed = std::move(m_Image);
        m_Image = GxGpuImage{};
    }

private:
    enum class State { Queued, Running, Ready, Failed, Dropped };

    const GxWString m_File;
    GxMutex m_StateMutex;
    State m_State = State::Queued;
    GxGpuImage m_Image;
    GxSysEvent m_Done{GxSysEvent::Reset::Manual};
};

GxImagePrefetch::GxImagePrefetch(int32_t workers) : m_WorkerCount(std::max(workers, 1)) {}

GxImagePrefetch::~GxImagePrefetch() {
    Stop();
}

void GxImagePrefetch::Prefetch(const std::vector<GxWString>& files) {
    GxMutexScopedLock lock(m_Mutex);
    DeleteFinished();
    if (!m_Enabled) return;
    for (const GxWString& file : files) {
        if (!GxPathHasExtension(file, u".png")) continue;
        GxWString key = KeyOf(file);
        if (m_Jobs.count(key) != 0) continue;
        if (!m_Started) {
            m_Workers.CreateThread(m_WorkerCount, false);
            m_Started = true;
        }
        auto job = std::make_shared<Job>(file);
        m_Workers.AddJob(job.get());
        m_Jobs.emplace(std::move(key), std::move(job));
    }
}

bool GxImagePrefetch::Take(const GxWString& file, GxGpuImage* image) {
    std::shared_ptr<Job> job;
    {
        GxMutexScopedLock lock(m_Mutex);
        if (m_Jobs.empty()) return false;
        auto found = m_Jobs.find(KeyOf(file));
        if (found == m_Jobs.end()) return false;
        job = found->second;
        // Retired: a worker may still hold it; let go once it is done.
        m_Retired.push_back(std::move(found->second));
        m_Jobs.erase(found);
    }
    // Waited for outside the lock.
    return job->Claim(image);
}

void GxImagePrefetch::DropUnclaimed() {
    GxMutexScopedLock lock(m_Mutex);
    for (auto& entry : m_Jobs) {
        entry.second->Drop();
        m_Retired.push_back(std::move(entry.second));
    }
    m_Jobs.clear();
    DeleteFinished();
}

void GxImagePrefetch::Stop() {
    DropUnclaimed();
    // Joined without the lock: the workers never take it, but a long join should not hold it.
    m_Workers.DestroyThreads();
    GxMutexScopedLock lock(m_Mutex);
    m_Retired.clear();
    m_Started = false;
}

void GxImagePrefetch::SetEnabled(bool enabled) {
    GxMutexScopedLock lock(m_Mutex);
    m_Enabled = enabled;
}

void GxImagePrefetch::WaitAll() {
    m_Workers.WaitAllJobs();
}

size_t GxImagePrefetch::GetHeldCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Jobs.size();
}

bool GxImagePrefetch::HasWorkers() {
    return m_Workers.GetWorkerCount() > 0;
}

void GxImagePrefetch::DeleteFinished() {
    m_Retired.erase(std::remove_if(m_Retired.begin(), m_Retired.end(),
                                   [](const std::shared_ptr<Job>& job) { return job->IsDone(); }),
                    m_Retired.end());
}

GxImagePrefetch& GxGetImagePrefetch() {
    // Never destroyed: the core's shut-down stops it.
    static auto* prefetch = new GxImagePrefetch();
    return *prefetch;
}
