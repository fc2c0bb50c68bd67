// Models for the dungeon view's tests without files: a shared-asset maker
// whose models load at once (no geometry, one material), failing for the
// names the test lists.
//   VosTestModel      - such a model
//   VosTestModelMaker - makes them, noting each request
#pragma once

#include <set>
#include <vector>

#include "core/shared_asset.h"
#include "model3d/pme_model.h"

class VosTestModel final : public GxPmeModelAsync {
public:
    explicit VosTestModel(bool fail) : m_Fail(fail) {}
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {
        // One material, as every model file has: a snapshot takes its state.
        if (!m_Fail && Create(u"test")) GetMaterialSet()->AddMaterial(u"surface", false);
        SetLoadFailed(m_Fail);
    }

private:
    bool m_Fail;
};

class VosTestModelMaker final : public GxSharedResourceMakerBase {
public:
    std::vector<GxWString> m_Requests;
    std::set<GxWString> m_Failing;

    GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) override {
        Prepare(nullptr, name, path1, path2);
        return new VosTestModel(m_Failing.count(name) != 0);
    }
    void Prepare(GxAsyncJobBase* /*object*/, const GxWString& name, const GxWString& /*path1*/,
                 const GxWString& /*path2*/) override {
        m_Requests.push_back(name);
    }
    bool HasLoadFailed(GxAsyncJobBase* object) override {
        return static_cast<GxPmeModelAsync*>(object)->IsLoadFailed();
    }
    void Destroy(GxAsyncJobBase* object) override {
        delete static_cast<VosTestModel*>(static_cast<GxPmeModelAsync*>(object));
    }
};
