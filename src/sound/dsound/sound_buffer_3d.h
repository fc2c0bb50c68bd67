// What the two buffers of the ring-buffer back end share: their lock and
// their positional values, which are kept here and reach the sound buffer
// when committed.
//   GxSoundBuffer3D
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "foundation/object_base.h"
#include "platform/audio/sound_buffer.h"
#include "platform/sys/wide_string.h"

class GxSoundBuffer3D {
public:
    GxSoundBuffer3D(const GxSoundBuffer3D&) = delete;
    GxSoundBuffer3D& operator=(const GxSoundBuffer3D&) = delete;

    // Each answers false for a buffer that is not positional; the distance
    // and cone-angle getters only report that and leave their outputs alone.
    bool Set3DPosition(const GxVector3& position);
    bool Get3DPosition(GxVector3* position);
    bool SetMinDistance(float distance);
    bool GetMinDistance(float* distance);
    bool SetMaxDistance(float distance);
    bool GetMaxDistance(float* distance);
    // The outside angle may not be below the inside one.
    bool SetConeAngle(uint32_t inside, uint32_t outside);
    bool GetConeAngle(uint32_t* inside, uint32_t* outside);
    bool SetConeOrientation(const GxVector3& orientation);
    bool GetConeOrientation(GxVector3* orientation);
    // Hands the stored values to the sound buffer, at once or deferred until
    // the listener commits.
    bool Commit3D(bool immediate);

protected:
    // `coneAngleError` is the message of a refused cone angle.
    explicit GxSoundBuffer3D(GxWStringView coneAngleError) : m_ConeAngleError(coneAngleError) {}
    ~GxSoundBuffer3D() = default;

    // The buffer was made positional: its values are read and the distances
    // set to 100 and 500. False when it has no positional control.
    bool Attach3D(GxSysSoundBuffer& buffer);
    // Not positional any more; the values go back to their defaults.
    void Detach3D();
    bool Is3D() const { return m_Target != nullptr; }

    // Guards the derived buffer's fields and its operations (re-entrant).
    GxMutex m_Mutex;

private:
    const GxWStringView m_ConeAngleError;
    GxSysSoundBuffer* m_Target = nullptr;
    GxSysSound3DParams m_3D;
};
