// GxPmeSharedModelMaker: the models of the shared assets. Each asset holds a
// GxPmeModelAsync whose request is the model set name with the texture folder
// (the scope's first path) and the shader folder (its second path), drawable
// materials, plain animation nodes, each texture's own mip level and texture
// option 0. An empty folder loads nothing of its kind.
#pragma once

#include "core/shared_asset.h"

class GxPmeSharedModelMaker final : public GxSharedResourceMakerBase {
public:
    GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) override;
    void Prepare(GxAsyncJobBase* object, const GxWString& name, const GxWString& path1,
                 const GxWString& path2) override;
    bool HasLoadFailed(GxAsyncJobBase* object) override;
    void Destroy(GxAsyncJobBase* object) override;
};
