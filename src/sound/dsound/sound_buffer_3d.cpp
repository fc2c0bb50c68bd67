/*
 * Keeps a shadow copy of a sound buffer's positional values behind a lock. Attach3D fills the copy
 * and makes the object positional, the setters change only the copy, and Commit3D sends the whole
 * set at once. Getters that return a value therefore report what was last stored, committed or
 * not.
 */
#include "sound/dsound/sound_buffer_3d.h"

#include "foundation/log.h"
#include "sound/dsound/sound_device.h"

namespace {

GxSysVec3 ToSys(const GxVector3& v) {
    return {v.x, v.y, v.z};
}
GxVector3 FromSys(const GxSysVec3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

// The target is set last, so a failed query leaves the object non-positional if it was so before.
// The two distances replace what was read and, like other changes, reach the buffer only through
// Commit3D.
bool GxSoundBuffer3D::Attach3D(GxSysSoundBuffer& buffer) {
    GxMutexScopedLock lock(m_Mutex);
    if (buffer.Get3DParameters(m_3D) != GxSysAudioError::kOk) return false;
    m_3D.minDistance = 100.0f;
    m_3D.maxDistance = 500.0f;
    m_Target = &buffer;
    return true;
}

// The target is a borrowed pointer, so this must run before the owner destroys the buffer.
void GxSoundBuffer3D::Detach3D() {
    GxMutexScopedLock lock(m_Mutex);
    m_Target = nullptr;
    m_3D = GxSysSound3DParams{};
}

bool GxSoundBuffer3D::Set3DPosition(const GxVector3& position) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    m_3D.position = ToSys(position);
    return true;
}

bool GxSoundBuffer3D::Get3DPosition(GxVector3* position) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    if (position) *position = FromSys(m_3D.position);
    return true;
}

bool GxSoundBuffer3D::SetMinDistance(float distance) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    m_3D.minDistance = distance;
    return true;
}

bool GxSoundBuffer3D::GetMinDistance(float*) {
    GxMutexScopedLock lock(m_Mutex);
    return Is3D();
}

bool GxSoundBuffer3D::SetMaxDistance(float distance) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    m_3D.maxDistance = distance;
    return true;
}

bool GxSoundBuffer3D::GetMaxDistance(float*) {
    GxMutexScopedLock lock(m_Mutex);
    return Is3D();
}

bool GxSoundBuffer3D::SetConeAngle(uint32_t inside, uint32_t outside) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    // Equal angles pass. A refused pair leaves both stored angles as they were, since neither is
    // written before this test.
    if (outside < inside) {
        GxPrintSlightError(m_ConeAngleError);
        return false;
    }
    m_3D.insideConeAngle = inside;
    m_3D.outsideConeAngle = outside;
    return true;
}

bool GxSoundBuffer3D::GetConeAngle(uint32_t*, uint32_t*) {
    GxMutexScopedLock lock(m_Mutex);
    return Is3D();
}

bool GxSoundBuffer3D::SetConeOrientation(const GxVector3& orientation) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    m_3D.coneOrientation = ToSys(orientation);
    return true;
}

bool GxSoundBuffer3D::GetConeOrientation(GxVector3* orientation) {
    GxMutexScopedLock lock(m_Mutex);
    if (!Is3D()) return false;
    if (orientation) *orientation = FromSys(m_3D.coneOrientation);
    return true;
}

bool GxSoundBuffer3D::Commit3D(bool immediate) {
    GxMutexScopedLock lock(m_Mutex);
    // The target is used only while a sound device exists; without one the stored values remain
    // for a later commit.
    if (!Is3D() || !GxSoundGetDevice()) return false;
    return m_Target->Set3DParameters(m_3D, immediate ? kGxSysSound3DImmediate : kGxSysSound3DDeferred) ==
           GxSysAudioError::kOk;
}
