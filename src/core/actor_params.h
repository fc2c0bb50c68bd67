// The records of an actor's look and motion:
//   GxActorVisualParam - what an actor looks like (position, scale, colours, alpha, ...)
//   GxActionParam      - one timed action queued on an actor
//   GxTransitParam     - a running fade: the state of scene transitions and layer cross-fades
// Each saves and loads itself through the content stream under its member names.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;

// The kinds of GxActionParam::m_ActionType. The "at the end" kinds act once,
// when the action's time has run out.
enum GxActionType : int32_t {
    kGxActionWait = 0,
    kGxActionAlpha = 1,   // alpha from the actor's to m_End.x
    kGxActionMoveTo = 2,  // position to m_End
    kGxActionScaleTo = 3,
    kGxActionRotateTo = 4,
    kGxActionMoveBy = 5,  // position by m_End from where the action begins
    kGxActionScaleBy = 6,
    kGxActionRotateBy = 7,
    kGxActionShow = 8,           // at the end
    kGxActionHide = 9,           // at the end
    kGxActionShake = 10,         // amplitudes m_End.x, m_End.y in pixels
    kGxActionSetAlpha = 11,      // at the end: alpha m_End.x
    kGxActionSetColor0 = 12,     // at the end: red, green, blue of colour 0
    kGxActionSetColor1 = 13,     // at the end: red, green, blue of colour 1
    kGxActionSetBlendMode = 14,  // at the end
    kGxActionPlaySound = 15,     // at the end: UI sound number m_End.x
    kGxActionPauseSelf = 16,     // at the end
    kGxActionPauseChildren = 17,
    kGxActionKillSelf = 18,
    kGxActionKillChildren = 19,
    kGxActionMessageSelf = 20,   // at the end: a task message to the actor itself
    kGxActionMessageScene = 21,  // at the end: to the current scene of worker m_InterMode
};

// Interpolation modes of m_InterMode; any other value is linear.
constexpr int32_t kGxInterLinear = 1;
constexpr int32_t kGxInterEaseOut = 2;    // 1 - (1 - t)^2.6
constexpr int32_t kGxInterEaseIn = 3;     // t^2.6
constexpr int32_t kGxInterEaseInOut = 4;  // t - sin(2 pi t) / (2 pi)

class GxActorVisualParam {
public:
    GxActorVisualParam() { Reset(); }
    virtual ~GxActorVisualParam() = default;
    GxActorVisualParam(const GxActorVisualParam&) = default;
    GxActorVisualParam& operator=(const GxActorVisualParam&) = default;

    virtual bool SaveState(GxContentWriterBase& writer) const;
    // True when every key was read; a key that fails keeps its value.
    virtual bool LoadState(GxContentReaderBase& reader);

    // Every field back to its default.
    void Reset();
    // 0xAARRGGBB of colour 1; its alpha is m_Alpha × a / 255.
    uint32_t GetColorARGB() const;
    // 0xAARRGGBB of colour 0; its alpha is m_Alpha × a × factor / 255 / 255,
    // which lets a widget fade its frame by a factor of 0 to 255.
    uint32_t GetColorARGBScaled(float factor) const;

    bool m_Visible;
    float m_OrderZ;     // larger draws later
    int32_t m_Alpha;    // 0 to 255, never clamped
    GxFColor m_Color0;  // multiplied into the drawing
    GxFColor m_Color1;  // frames and backgrounds
    GxVector3 m_Pos;    // relative to the parent, in pixels of the logical screen
    GxVector3 m_Scale;
    GxVector3 m_Rot;        // degrees about x, y and z
    GxVector3 m_CenterPos;  // pivot of scaling and rotation
    GxVector2 m_UVOffset;
    GxVector3 m_ShakeOffsetPos;  // set by a running shake
    int32_t m_BlendMode;         // a blend preset number, 2 = alpha blending

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

class GxActionParam {
public:
    GxActionParam() = default;
    virtual ~GxActionParam() = default;
    // A copy keeps the fourth components of the two vectors at 0.
    GxActionParam(const GxActionParam& other);
    GxActionParam& operator=(const GxActionParam& other);
    GxActionParam(GxActionParam&&) noexcept = default;
    GxActionParam& operator=(GxActionParam&&) noexcept = default;

    virtual bool SaveState(GxContentWriterBase& writer) const;
    virtual bool LoadState(GxContentReaderBase& reader);

    int32_t m_ActionType = kGxActionWait;
    int32_t m_TimeLeft = 0;  // milliseconds still to run
    int32_t m_TimeTotal = 0;
    GxVector3 m_Start;                     // taken from the actor when the action begins
    GxVector3 m_End;                       // the target; the relative kinds hold the offset until they begin
    int32_t m_InterMode = kGxInterLinear;  // kind 21: the sequence worker
    int32_t m_InterParam = 0;              // kinds 20 and 21: the message's kind
    GxWString m_Text;                      // kinds 20 and 21: the message's text
    bool m_InitCompleted = false;          // begun: the start value is taken

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

class GxTransitParam {
public:
    GxTransitParam() = default;
    virtual ~GxTransitParam() = default;
    GxTransitParam(const GxTransitParam&) = default;
    GxTransitParam& operator=(const GxTransitParam&) = default;

    virtual bool SaveState(GxContentWriterBase& writer) const;
    virtual bool LoadState(GxContentReaderBase& reader);

    bool m_Transit = false;
    int32_t m_TransitTimeLeft = 0;  // milliseconds
    int32_t m_TransitTimeTotal = 0;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

// A float or double as a 32-bit integer, truncated toward zero. NaN gives 0 and values
// beyond the range give its nearer end (a plain conversion is undefined there;
// saved actions and scripts can carry such values).
int32_t GxTruncateToS32(double value);
