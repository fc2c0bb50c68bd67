/*
 * Turns where a sound lies relative to a listener into gains for the outputs. Both entry points
 * build the listener's axes with MakeFrame, reduce the source direction to an azimuth in them, pan
 * it with GxSysAudioStereoPan and multiply in distance and cone attenuation. GxSysAudio3DCalculate
 * works in radians with the caller's curves and also writes filter, reverb and Doppler values into
 * the caller's struct; GxSysSound3DGains uses a rolloff power law and cone angles in degrees. No
 * state is kept between calls.
 */
#include "platform/audio/panner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

GxSysVec3 Sub(const GxSysVec3& a, const GxSysVec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
GxSysVec3 Add(const GxSysVec3& a, const GxSysVec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
GxSysVec3 Scale(const GxSysVec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(const GxSysVec3& a, const GxSysVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
GxSysVec3 Cross(const GxSysVec3& a, const GxSysVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const GxSysVec3& a) {
    return std::sqrt(Dot(a, a));
}
// A vector too short to give a direction becomes exactly zero; MakeFrame compares against that
// zero to choose its fallbacks.
GxSysVec3 Normalized(const GxSysVec3& a) {
    float len = Length(a);
    return len > 1e-20f ? Scale(a, 1.0f / len) : GxSysVec3{};
}

// An orthonormal frame from a front and a top vector (left-handed: right = top x front).
struct Frame {
    GxSysVec3 right, up, front;
};
Frame MakeFrame(const GxSysVec3& front, const GxSysVec3& top) {
    Frame f;
    f.front = Normalized(front);
    if (f.front == GxSysVec3{}) f.front = {0.0f, 0.0f, 1.0f};
    f.right = Normalized(Cross(top, f.front));
    // A top that is zero or parallel to the front gives no cross product, so world up stands in;
    // for a vertical front that fails too, and +x is taken.
    if (f.right == GxSysVec3{}) f.right = Normalized(Cross(GxSysVec3{0.0f, 1.0f, 0.0f}, f.front));
    if (f.right == GxSysVec3{}) f.right = {1.0f, 0.0f, 0.0f};
    f.up = Cross(f.front, f.right);
    return f;
}

// Radians, 0 to pi. A zero vector gives 0, so a source at the listener's own position counts as on
// the axis. The clamp is needed because rounding can push the cosine past 1, where acos gives NaN.
float AngleBetween(const GxSysVec3& a, const GxSysVec3& b) {
    float la = Length(a), lb = Length(b);
    if (la <= 1e-20f || lb <= 1e-20f) return 0.0f;
    return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0f, 1.0f));
}

// Height is dropped: a source straight above the listener gives 0 and is panned to the centre.
float Azimuth(const Frame& frame, const GxSysVec3& direction) {
    float x = Dot(direction, frame.right), z = Dot(direction, frame.front);
    if (x == 0.0f && z == 0.0f) return 0.0f;
    return std::atan2(x, z);
}

// The points must be in ascending distance; outside their range the first or last value holds. Two
// points at one distance make a step: x exactly there takes the earlier value, anything beyond
// starts from the later one.
float EvaluateCurve(const GxSysAudio3DCurve& curve, float x) {
    if (!curve.points || curve.count == 0) return 1.0f;
    const GxSysAudio3DCurvePoint* p = curve.points;
    if (x <= p[0].distance) return p[0].value;
    for (uint32_t i = 1; i < curve.count; ++i) {
        if (x <= p[i].distance) {
            float span = p[i].distance - p[i - 1].distance;
            float t = span > 0.0f ? (x - p[i - 1].distance) / span : 1.0f;
            return p[i - 1].value + t * (p[i].value - p[i - 1].value);
        }
    }
    return p[curve.count - 1].value;
}

float Lerp(float a, float b, float t) {
    return a + t * (b - a);
}

// Where between a cone's inner (0) and outer (1) region the angle lies.
float ConePosition(float angle, float innerAngle, float outerAngle) {
    // Cone angles are full widths but the angle is measured from the axis, hence the halves. The
    // outer test comes first, so a cone with both angles 0 is outer even on its axis. With 150 and
    // 330 degrees, a direction 90 degrees off gives (90 - 75) / 90 = 1/6.
    if (angle >= outerAngle * 0.5f) return 1.0f;
    if (angle <= innerAngle * 0.5f) return 0.0f;
    float span = (outerAngle - innerAngle) * 0.5f;
    return span > 0.0f ? (angle - innerAngle * 0.5f) / span : 1.0f;
}

}  // namespace

GxSysStereoGains GxSysAudioStereoPan(float azimuth) {
    // The sine folds the back onto the front and runs from -1 (left) to 1 (right); mapped to
    // 0..pi/2, it makes the squares of both gains sum to 1. At 30 degrees p is 0.5, the mapped
    // angle 67.5 degrees and the gains about 0.38 and 0.92.
    float p = std::clamp(std::sin(azimuth), -1.0f, 1.0f);
    float a = (p + 1.0f) * static_cast<float>(std::numbers::pi / 4.0);
    return {std::cos(a), std::sin(a)};
}

float GxSysAudioConeGain(float angle, float innerAngle, float outerAngle, float inner, float outer) {
    return Lerp(inner, outer, ConePosition(angle, innerAngle, outerAngle));
}

bool GxSysAudio3DInitialize(uint32_t channelMask, float speedOfSound, GxSysAudio3DInstance& instance) {
    // Written as a negated test so that NaN is refused too; the instance then stays untouched.
    if (!(speedOfSound > 0.0f)) return false;
    instance.channelMask = channelMask;
    instance.speedOfSound = speedOfSound;
    return true;
}

void GxSysAudio3DCalculate(const GxSysAudio3DInstance& instance, const GxSysAudio3DListener& listener,
                           const GxSysAudio3DEmitter& emitter, uint32_t flags, GxSysAudio3DDsp& dsp) {
    const Frame ear = MakeFrame(listener.front, listener.top);
    const Frame source = MakeFrame(emitter.front, emitter.top);
    const GxSysVec3 toEmitter = Sub(emitter.position, listener.position);
    const float distance = Length(toEmitter);
    const GxSysVec3 direction = Normalized(toEmitter);
    const float scaler = emitter.curveDistanceScaler > 0.0f ? emitter.curveDistanceScaler : 1.0f;
    const float normalised = distance / scaler;

    float listenerCone = 0.0f;  // position between the cone's inner and outer region
    if (listener.cone) {
        listenerCone = ConePosition(AngleBetween(toEmitter, ear.front), listener.cone->innerAngle,
                                    listener.cone->outerAngle);
    }
    // Measured at the emitter, so the vector is reversed; 0 means its front points at the
    // listener.
    const float emitterAngle = AngleBetween(Scale(toEmitter, -1.0f), source.front);
    float emitterCone = 0.0f;
    if (emitter.cone)
        emitterCone = ConePosition(emitterAngle, emitter.cone->innerAngle, emitter.cone->outerAngle);

    dsp.emitterToListenerDistance = distance;
    dsp.emitterToListenerAngle = emitterAngle;

    if (flags & kGxSysAudio3DMatrix && dsp.matrix) {
        // Worked out once from the emitter's centre and shared by its channels, which differ in
        // pan alone. Distances here are in units of the curve scaler.
        float volume = emitter.volumeCurve ? EvaluateCurve(*emitter.volumeCurve, normalised)
                                           : 1.0f / std::max(1.0f, normalised);
        if (listener.cone)
            volume *= Lerp(listener.cone->innerVolume, listener.cone->outerVolume, listenerCone);
        if (emitter.cone) volume *= Lerp(emitter.cone->innerVolume, emitter.cone->outerVolume, emitterCone);
        // One row is written even for zero source channels, so the matrix needs room for it.
        const uint32_t channels = std::max<uint32_t>(1, dsp.sourceChannels);
        for (uint32_t c = 0; c < channels; ++c) {
            GxSysVec3 at = emitter.position;
            if (emitter.channelCount > 1 && emitter.channelAzimuths && c < emitter.channelCount) {
                float az = emitter.channelAzimuths[c];
                at = Add(at, Scale(Add(Scale(source.right, std::sin(az)), Scale(source.front, std::cos(az))),
                                   emitter.channelRadius));
            }
            GxSysStereoGains pan = GxSysAudioStereoPan(Azimuth(ear, Sub(at, listener.position)));
            if (emitter.innerRadius > 0.0f && distance < emitter.innerRadius) {
                // Inside the inner radius the sound spreads towards both sides.
                const float centre = static_cast<float>(std::numbers::sqrt2 / 2.0);
                // At distance 0 both sides get about 0.707, at the radius the full pan, so a
                // source passing through the listener does not jump from side to side.
                float t = distance / emitter.innerRadius;
                pan = {Lerp(centre, pan.left, t), Lerp(centre, pan.right, t)};
            }
            for (uint32_t d = 0; d < dsp.destinationChannels; ++d) {
                float g = d == 0 ? pan.left : d == 1 ? pan.right : 0.0f;
                dsp.matrix[c * dsp.destinationChannels + d] = volume * g;
            }
        }
    }
    if (flags & kGxSysAudio3DLpfDirect) {
        float v = emitter.lpfDirectCurve ? EvaluateCurve(*emitter.lpfDirectCurve, normalised) : 1.0f;
        if (listener.cone) v *= Lerp(listener.cone->innerLpf, listener.cone->outerLpf, listenerCone);
        dsp.lpfDirect = v;
    }
    if (flags & kGxSysAudio3DLpfReverb) {
        dsp.lpfReverb = emitter.lpfReverbCurve ? EvaluateCurve(*emitter.lpfReverbCurve, normalised) : 1.0f;
    }
    if (flags & kGxSysAudio3DReverb) {
        float v = emitter.reverbCurve ? EvaluateCurve(*emitter.reverbCurve, normalised) : 1.0f;
        if (listener.cone) v *= Lerp(listener.cone->innerReverb, listener.cone->outerReverb, listenerCone);
        dsp.reverbLevel = v;
    }
    if (flags & kGxSysAudio3DDoppler) {
        // Velocities along the line from the listener to the emitter.
        const float c = instance.speedOfSound > 0.0f ? instance.speedOfSound : 343.5f;
        const float s = emitter.dopplerScaler;
        // Positive components point from the listener towards the emitter and beyond. With a
        // positive scaler, a listener closing in raises the numerator and an emitter closing in
        // lowers the denominator; both raise the factor. Coinciding positions give a zero
        // direction and a factor of 1.
        dsp.listenerVelocityComponent = Dot(listener.velocity, direction);
        dsp.emitterVelocityComponent = Dot(emitter.velocity, direction);
        float num = c + s * dsp.listenerVelocityComponent;
        float den = c + s * dsp.emitterVelocityComponent;
        // A denominator of 0 or less means the emitter closes in at the scaled speed of sound or
        // faster; the ratio would blow up or turn negative, so the upper limit is used.
        dsp.dopplerFactor = den > 0.0f ? std::clamp(num / den, 0.0f, 4.0f) : 4.0f;
    }
}

bool GxSysIsValid3DParams(const GxSysSound3DParams& p) {
    if (!(p.minDistance > 0.0f) || !(p.maxDistance > 0.0f)) return false;
    if (p.insideConeAngle > 360 || p.outsideConeAngle > 360 || p.outsideConeAngle < p.insideConeAngle)
        return false;
    if (p.coneOutsideVolume < -10000 || p.coneOutsideVolume > 0) return false;
    return p.mode <= kGxSysSound3DModeDisable;
}

GxSysStereoGains GxSysSound3DGains(const GxSysSoundListenerParams& listener, const GxSysSound3DParams& source,
                                   bool muteAtMaxDistance) {
    if (source.mode == kGxSysSound3DModeDisable) return {1.0f, 1.0f};
    // The source as seen from the listener, in the listener's axes.
    Frame ear = MakeFrame(listener.front, listener.top);
    GxSysVec3 rel = source.position;
    GxSysVec3 orientation = source.coneOrientation;
    if (source.mode == kGxSysSound3DModeHeadRelative) {
        // The position is already in the listener's axes, so fixed axes are used and the
        // listener's position is not subtracted.
        ear = Frame{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    } else {
        rel = Sub(source.position, listener.position);
    }
    float distance = Length(rel);
    float gain = 1.0f;
    if (distance > source.minDistance) {
        // A negative factor would make the sound grow with distance, so it counts as 0, which
        // means no falloff.
        float rolloff = std::max(0.0f, listener.rolloffFactor);
        if (distance >= source.maxDistance) {
            gain = muteAtMaxDistance ? 0.0f : std::pow(source.minDistance / source.maxDistance, rolloff);
        } else {
            gain = std::pow(source.minDistance / distance, rolloff);
        }
    }
    if (source.insideConeAngle < 360 || source.outsideConeAngle < 360) {
        constexpr float kDegree = static_cast<float>(std::numbers::pi / 180.0);
        float angle = AngleBetween(Scale(rel, -1.0f), orientation);
        // Interpolated in hundredths of a decibel and made linear afterwards: halfway to an
        // outside volume of -2000 is -1000, a factor of 10^-0.5 or about 0.32.
        float mb =
            GxSysAudioConeGain(angle, source.insideConeAngle * kDegree, source.outsideConeAngle * kDegree,
                               0.0f, static_cast<float>(source.coneOutsideVolume));
        gain *= std::pow(10.0f, mb / 2000.0f);
    }
    GxSysStereoGains pan = GxSysAudioStereoPan(Azimuth(ear, rel));
    return {gain * pan.left, gain * pan.right};
}
