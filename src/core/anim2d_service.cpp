/*
 * Keeps the program's one pointer to the installed 2D animation service and hands out an empty
 * service while there is none, so callers need no null test on the service itself. The snapshot
 * holder makes its snapshot on first use through the service current at that moment. It remembers
 * that service, so clearing and destroying go to the maker even if another has been installed
 * since.
 */
#include "core/anim2d_service.h"

#include <atomic>

namespace {

// The service while the library has not installed its own: it has nothing.
class GxAnim2DServiceNone : public GxAnim2DServiceBase {
public:
    // The answers are null, false, zero or an empty name, and the output parameters of the two
    // getters that return false are left as they were.
    GxNcProjectEx* CreateProject(const GxWString&, const GxWString&) override { return nullptr; }
    void ReleaseProject(GxNcProjectEx*) override {}
    bool HasMotionGroup(const GxNcProjectEx*, const GxWString&) override { return false; }
    bool GetFirstMotionGroupName(const GxNcProjectEx*, GxWString*) override { return false; }
    GxNcMotion* FindMotion(const GxNcProjectEx*, const GxWString&, const GxWString&) override {
        return nullptr;
    }
    int32_t GetMotionFrameCount(const GxNcMotion*) override { return 0; }
    GxNcMotionSnapShotEx* CreateSnapShot() override { return nullptr; }
    void DestroySnapShot(GxNcMotionSnapShotEx*) override {}
    void ClearSnapShot(GxNcMotionSnapShotEx*) override {}
    void UpdateSnapShot(GxNcMotionSnapShotEx*, GxNcProjectEx*, GxNcMotion*, int32_t, const GxVector4&,
                        const GxMatrix&, const GxFColor&, int32_t) override {}
    void FireSystemSoundKeys(GxNcMotionSnapShotEx*, GxNcMotion*, int32_t) override {}
    void DrawSnapShot(GxNcMotionSnapShotEx*) override {}
    GxNcCrammedImageSet* CreateImageSet(const GxWString&, bool) override { return nullptr; }
    void ReleaseImageSet(GxNcCrammedImageSet*) override {}
    const GxNcOriginImage* FindImage(const GxNcCrammedImageSet*, const GxWString&) override {
        return nullptr;
    }
    int32_t GetImageCount(const GxNcCrammedImageSet*) override { return 0; }
    const GxNcOriginImage* GetImage(const GxNcCrammedImageSet*, int32_t) override { return nullptr; }
    GxWString GetImageFileName(const GxNcOriginImage*) override { return {}; }
    bool GetPattern(const GxNcOriginImage*, int32_t, GxAnim2DPattern*) override { return false; }
    void DrawImagePattern(const GxNcOriginImage*, int32_t, float, const GxMatrix&, const GxFColor&,
                          const GxFColor&, uint32_t) override {}
    void DrawImagePatternClipped(const GxNcOriginImage*, const GxRect&, int32_t, const GxMatrix&, float,
                                 const GxFColor&, const GxFColor&, uint32_t) override {}
};

GxAnim2DServiceNone g_None;
// Atomic for the pointer alone: it does not keep the service alive, so the service must outlast
// its use by callers and holders.
std::atomic<GxAnim2DServiceBase*> g_Service{nullptr};

}  // namespace

GxAnim2DServiceBase& GxGetAnim2DService() {
    // Read once into a local, so the test and the dereference use the same pointer even if it is
    // exchanged in between.
    GxAnim2DServiceBase* service = g_Service.load();
    return service ? *service : g_None;
}

GxAnim2DServiceBase* GxSetAnim2DService(GxAnim2DServiceBase* service) {
    // The result is null, not the empty service, when none was installed; passing it back restores
    // exactly that state.
    return g_Service.exchange(service);
}

GxNcMotionSnapShotEx* GxAnim2DSnapShotHolder::Get() {
    if (!m_SnapShot) {
        // With no service installed the snapshot stays null, so the next call asks again and finds
        // a service installed later.
        m_Owner = &GxGetAnim2DService();
        m_SnapShot = m_Owner->CreateSnapShot();
    }
    return m_SnapShot;
}

void GxAnim2DSnapShotHolder::Clear() {
    if (m_SnapShot) m_Owner->ClearSnapShot(m_SnapShot);
}

void GxAnim2DSnapShotHolder::Reset() {
    // The owner must still exist here. Both pointers are then cleared, so a second Reset does
    // nothing and the next Get uses the service current by then.
    if (m_SnapShot) m_Owner->DestroySnapShot(m_SnapShot);
    m_SnapShot = nullptr;
    m_Owner = nullptr;
}
