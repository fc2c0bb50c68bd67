/*
 * Makes the shared models as GxPmeModelAsync objects and hands them out as plain jobs. Create
 * stores the load request through Prepare, and loading waits until the job runs. The other calls
 * cast the job back to its model.
 */
#include "model3d/pme_model_maker.h"

#include "model3d/pme_model.h"

namespace {
// The model behind a job this maker made.
GxPmeModelAsync* AsModel(GxAsyncJobBase* object) {
    // Unchecked, so the job must come from Create.
    return static_cast<GxPmeModelAsync*>(static_cast<GxD3DResourceBase*>(object));
}
}  // namespace

GxAsyncJobBase* GxPmeSharedModelMaker::Create(const GxWString& name, const GxWString& path1,
                                              const GxWString& path2) {
    auto* model = new GxPmeModelAsync();
    GxAsyncJobBase* job = model;
    Prepare(job, name, path1, path2);
    return job;
}

void GxPmeSharedModelMaker::Prepare(GxAsyncJobBase* object, const GxWString& name, const GxWString& path1,
                                    const GxWString& path2) {
    // An empty path becomes null, which skips that folder.
    AsModel(object)->RequestLoad(name, path1.empty() ? nullptr : &path1, path2.empty() ? nullptr : &path2,
                                 true, false, -1, GxGpuFormat{});
}

bool GxPmeSharedModelMaker::HasLoadFailed(GxAsyncJobBase* object) {
    return AsModel(object)->IsLoadFailed();
}

void GxPmeSharedModelMaker::Destroy(GxAsyncJobBase* object) {
    delete AsModel(object);
}
