// The stereo panner of the positional sound paths: where a sound source lies
// from the listener becomes a gain for each of the two output channels.
//   GxSysVec3
//   GxSysAudioStereoPan, GxSysAudioConeGain           - the shared pieces
//   GxSysAudio3D* (instance, listener, emitter, cone,  - the calculation of the
//     curves, DSP settings, GxSysAudio3DCalculate)        queue-fed voices
//   GxSysSound3DParams, GxSysSoundListenerParams,      - the rules of the ring
//     GxSysSound3DGains                                   buffers
// Coordinates are left-handed, as the game's are: x right, y up, z forward.
#pragma once

#include <cstdint>

struct GxSysVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const GxSysVec3&) const = default;
};

struct GxSysStereoGains {
    float left = 1.0f, right = 1.0f;
};

// Constant-power pan for a direction at `azimuth` radians from straight ahead
// (positive to the right; sounds behind are mirrored to the front).
GxSysStereoGains GxSysAudioStereoPan(float azimuth);

// The gain of a cone for a direction `angle` radians off its axis: `inner`
// inside half the inner angle, `outer` beyond half the outer angle, linear
// between.
float GxSysAudioConeGain(float angle, float innerAngle, float outerAngle, float inner, float outer);

// ---- the calculation of the queue-fed voices ---------------------------------

inline constexpr uint32_t kGxSysAudio3DMatrix = 0x1;
inline constexpr uint32_t kGxSysAudio3DDelay = 0x2;
inline constexpr uint32_t kGxSysAudio3DLpfDirect = 0x4;
inline constexpr uint32_t kGxSysAudio3DLpfReverb = 0x8;
inline constexpr uint32_t kGxSysAudio3DReverb = 0x10;
inline constexpr uint32_t kGxSysAudio3DDoppler = 0x20;
inline constexpr uint32_t kGxSysAudio3DEmitterAngle = 0x40;

struct GxSysAudio3DInstance {
    uint32_t channelMask = 0;
    float speedOfSound = 0.0f;
};

struct GxSysAudio3DCone {
    float innerAngle = 0.0f, outerAngle = 0.0f;  // radians, 0..2 pi
    float innerVolume = 0.0f, outerVolume = 0.0f;
    float innerLpf = 0.0f, outerLpf = 0.0f;
    float innerReverb = 0.0f, outerReverb = 0.0f;
};

struct GxSysAudio3DCurvePoint {
    float distance = 0.0f;  // normalised: distance / curve distance scaler
    float value = 0.0f;
};
struct GxSysAudio3DCurve {
    const GxSysAudio3DCurvePoint* points = nullptr;
    uint32_t count = 0;
};

struct GxSysAudio3DListener {
    GxSysVec3 front{0.0f, 0.0f, 1.0f};
    GxSysVec3 top{0.0f, 1.0f, 0.0f};
    GxSysVec3 position;
    GxSysVec3 velocity;
    const GxSysAudio3DCone* cone = nullptr;
};

struct GxSysAudio3DEmitter {
    const GxSysAudio3DCone* cone = nullptr;
    GxSysVec3 front{0.0f, 0.0f, 1.0f};
    GxSysVec3 top{0.0f, 1.0f, 0.0f};
    GxSysVec3 position;
    GxSysVec3 velocity;
    float innerRadius = 0.0f;
    float innerRadiusAngle = 0.0f;
    uint32_t channelCount = 1;
    float channelRadius = 0.0f;
    const float* channelAzimuths = nullptr;          // one per channel when there are several
    const GxSysAudio3DCurve* volumeCurve = nullptr;  // null: 1 / distance beyond 1
    const GxSysAudio3DCurve* lfeCurve = nullptr;
    const GxSysAudio3DCurve* lpfDirectCurve = nullptr;
    const GxSysAudio3DCurve* lpfReverbCurve = nullptr;
    const GxSysAudio3DCurve* reverbCurve = nullptr;
    float curveDistanceScaler = 1.0f;
    float dopplerScaler = 1.0f;
};

struct GxSysAudio3DDsp {
    float* matrix = nullptr;  // sourceChannels x destinationChannels, source-major
    uint32_t sourceChannels = 1;
    uint32_t destinationChannels = 2;
    float lpfDirect = 0.0f;
    float lpfReverb = 0.0f;
    float reverbLevel = 0.0f;
    float dopplerFactor = 1.0f;
    float emitterToListenerAngle = 0.0f;
    float emitterToListenerDistance = 0.0f;
    float emitterVelocityComponent = 0.0f;
    float listenerVelocityComponent = 0.0f;
};

// Fills the instance; false for a speed of sound that is not positive.
bool GxSysAudio3DInitialize(uint32_t channelMask, float speedOfSound, GxSysAudio3DInstance& instance);
// Computes what `flags` ask for: the output matrix (2 output channels), the
// filter and reverb levels from the cones and curves, the Doppler factor.
void GxSysAudio3DCalculate(const GxSysAudio3DInstance& instance, const GxSysAudio3DListener& listener,
                           const GxSysAudio3DEmitter& emitter, uint32_t flags, GxSysAudio3DDsp& dsp);

// ---- the rules of the ring buffers ---------------------------------------------

inline constexpr uint32_t kGxSysSound3DModeNormal = 0;
inline constexpr uint32_t kGxSysSound3DModeHeadRelative = 1;
inline constexpr uint32_t kGxSysSound3DModeDisable = 2;

struct GxSysSound3DParams {
    GxSysVec3 position;
    GxSysVec3 velocity;
    uint32_t insideConeAngle = 360;   // degrees
    uint32_t outsideConeAngle = 360;  // degrees
    GxSysVec3 coneOrientation{0.0f, 0.0f, 1.0f};
    int32_t coneOutsideVolume = 0;  // hundredths of a decibel
    float minDistance = 1.0f;
    float maxDistance = 1.0e9f;
    uint32_t mode = kGxSysSound3DModeNormal;
    bool operator==(const GxSysSound3DParams&) const = default;
};

struct GxSysSoundListenerParams {
    GxSysVec3 position;
    GxSysVec3 velocity;
    GxSysVec3 front{0.0f, 0.0f, 1.0f};
    GxSysVec3 top{0.0f, 1.0f, 0.0f};
    float distanceFactor = 1.0f;
    float rolloffFactor = 1.0f;
    float dopplerFactor = 1.0f;
    bool operator==(const GxSysSoundListenerParams&) const = default;
};

// Whether the values are in range (positive distances, angles up to 360,
// outside angle not below inside, volume -10000..0, a known mode).
bool GxSysIsValid3DParams(const GxSysSound3DParams& params);

// Gains of a mono source: the volume falls with distance beyond the minimum
// distance ((min / d) ^ rolloff, held beyond the maximum distance or silent
// there when `muteAtMaxDistance`), the source's cone lowers it off its axis,
// and the direction pans it.
GxSysStereoGains GxSysSound3DGains(const GxSysSoundListenerParams& listener, const GxSysSound3DParams& source,
                                   bool muteAtMaxDistance);
