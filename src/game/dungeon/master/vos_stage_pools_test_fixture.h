// Animation projects for the pools' tests without files: a shared-asset maker
// whose projects build group "01" with the motions the test names when their
// job runs.
//   VosTestProject      - such a project
//   VosTestProjectMaker - makes them, noting each request
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "anim2d/nc_project.h"
#include "anim2d/nc_project_factory.h"
#include "core/shared_asset.h"

// A project built in code instead of read from a file: group "01" with the
// motions the test names.
class VosTestProject final : public GxNcProjectAsyncEx {
public:
    explicit VosTestProject(std::vector<GxWString> motions) : m_MotionNames(std::move(motions)) {}
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {
        auto group = std::make_unique<GxNcMotionGroup>();
        group->m_MotionGroupName = u"01";
        for (const GxWString& name : m_MotionNames) {
            auto motion = std::make_unique<GxNcMotion>();
            motion->m_MotionName = name;
            group->m_Motions.push_back(std::move(motion));
        }
        m_MotionGroups.push_back(std::move(group));
    }

private:
    std::vector<GxWString> m_MotionNames;
};

class VosTestProjectMaker final : public GxSharedResourceMakerBase {
public:
    std::vector<GxWString> m_Motions;
    std::vector<GxWString> m_Requests;

    GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) override {
        m_Requests.push_back(name + u"|" + path1 + u"|" + path2);
        return static_cast<GxNcProjectAsyncEx*>(new VosTestProject(m_Motions));
    }
    void Prepare(GxAsyncJobBase* /*object*/, const GxWString& name, const GxWString& path1,
                 const GxWString& path2) override {
        m_Requests.push_back(name + u"|" + path1 + u"|" + path2);
    }
    bool HasLoadFailed(GxAsyncJobBase* /*object*/) override { return false; }
    void Destroy(GxAsyncJobBase* object) override {
        delete static_cast<VosTestProject*>(static_cast<GxNcProjectAsyncEx*>(object));
    }
};
