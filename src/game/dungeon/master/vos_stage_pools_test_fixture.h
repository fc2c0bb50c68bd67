// Animation projects for the pools' tests without files: a shared-asset maker
// whose projects build group "01" with the motions the test names when their
// job runs.
//   VosTestProject      - such a project
//   VosTestProjectMaker - makes them, noting each request
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "anim2d/nc_project.h"
#include "anim2d/nc_project_factory.h"
#include "core/shared_asset.h"

// A project built in code instead of read from a file: group "01" with the
// motions the test names. With a gate its job finishes only once the gate is
// open, so a test sees the project loading for as long as it needs.
class VosTestProject final : public GxNcProjectAsyncEx {
public:
    VosTestProject(std::vector<GxWString> motions, std::shared_ptr<std::atomic<bool>> gate)
        : m_MotionNames(std::move(motions)), m_Gate(std::move(gate)) {}
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {
        while (m_Gate != nullptr && !m_Gate->load()) std::this_thread::yield();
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
    std::shared_ptr<std::atomic<bool>> m_Gate;
};

class VosTestProjectMaker final : public GxSharedResourceMakerBase {
public:
    std::vector<GxWString> m_Motions;
    std::vector<GxWString> m_Requests;
    std::shared_ptr<std::atomic<bool>> m_Gate;  // null: projects load at once

    GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) override {
        m_Requests.push_back(name + u"|" + path1 + u"|" + path2);
        return static_cast<GxNcProjectAsyncEx*>(new VosTestProject(m_Motions, m_Gate));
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
