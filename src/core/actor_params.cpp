/*
 * Resets, copies and streams the actor records and packs their colours into 32-bit words. For each
 * record, SaveState and LoadState wrap the stream in a sync writer or reader and pass it to one
 * SyncFields template, so both directions use the same keys in the same order. Self is the const
 * record when saving and the mutable one when loading. A field that is to survive a save therefore
 * needs a line in SyncFields.
 */
#include "core/actor_params.h"

#include <cmath>

#include "foundation/content_sync.h"

// NaN is tested first because it fails both comparisons and would reach the cast. Both limits are
// exact as doubles: 3e9 gives INT32_MAX, 2147483647.5 still goes through the cast and gives
// 2147483647, and -3.7 gives -3.
int32_t GxTruncateToS32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// ---- GxActorVisualParam ----

void GxActorVisualParam::Reset() {
    // The constructor relies on this method for the first values, as the class has no member
    // initialisers, so a new field has to be set here too.
    m_Visible = true;
    m_OrderZ = 1000.0f;
    m_Alpha = 255;
    m_Color0 = GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    // With a at 0, GetColorARGB gives an alpha byte of 0 until colour 1 is set.
    m_Color1 = GxFColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_Pos = GxVector3();
    m_Scale = GxVector3(1.0f, 1.0f, 1.0f);
    m_Rot = GxVector3();
    m_CenterPos = GxVector3();
    m_UVOffset = GxVector2();
    m_ShakeOffsetPos = GxVector3();
    m_BlendMode = 2;
}

namespace {

// The colour word with an alpha given on the 0-255 scale. The whole alpha
// product is truncated once, and only its low eight bits kept, as the colour
// channels are; beyond the 32-bit range (or NaN) the byte is 0, as there.
uint32_t ColorWord(const GxFColor& color, float alpha255) {
    // The range test keeps the cast to a signed integer defined. Alpha wraps instead of clamping:
    // 300 gives 44 and -1 gives 255.
    const uint32_t alpha = std::fabs(alpha255) < 2147483648.0f
                               ? static_cast<uint32_t>(static_cast<int32_t>(alpha255)) & 0xFFu
                               : 0u;
    return (alpha << 24) | (GxFColor(color.r, color.g, color.b, 0.0f).ToARGB() & 0x00FFFFFFu);
}

}  // namespace

uint32_t GxActorVisualParam::GetColorARGB() const {
    // m_Alpha is already on the 0-255 scale, so nothing is divided here: 200 with an a of 0.5
    // gives the byte 100.
    return ColorWord(m_Color1, static_cast<float>(m_Alpha) * m_Color1.a);
}

uint32_t GxActorVisualParam::GetColorARGBScaled(float factor) const {
    // The division brings the product of two 0-255 values back to one such scale: m_Alpha 200, a
    // 0.5 and factor 51 give 5100 / 255 = 20.
    return ColorWord(m_Color0, static_cast<float>(m_Alpha) * m_Color0.a * factor / 255.0f);
}

// The strings are the keys in the stream, so renaming one changes what a load looks for in data
// already saved. A failing key does not stop the ones after it; the outcome is asked for once at
// the end.
template <typename Sync, typename Self>
bool GxActorVisualParam::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_OrderZ", self.m_OrderZ);
    sync.Value("m_Alpha", self.m_Alpha);
    sync.Value("m_Color0", self.m_Color0);
    sync.Value("m_Color1", self.m_Color1);
    sync.Value("m_Pos", self.m_Pos);
    sync.Value("m_Scale", self.m_Scale);
    sync.Value("m_Rot", self.m_Rot);
    sync.Value("m_CenterPos", self.m_CenterPos);
    sync.Value("m_UVOffset", self.m_UVOffset);
    sync.Value("m_ShakeOffsetPos", self.m_ShakeOffsetPos);
    sync.Value("m_BlendMode", self.m_BlendMode);
    return sync.Ok();
}

bool GxActorVisualParam::SaveState(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxActorVisualParam::LoadState(GxContentReaderBase& reader) {
    // Nothing is reset beforehand, so after a false return the record can hold a mix of read and
    // former values.
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

// ---- GxActionParam ----

GxActionParam::GxActionParam(const GxActionParam& other)
    : m_ActionType(other.m_ActionType),
      m_TimeLeft(other.m_TimeLeft),
      m_TimeTotal(other.m_TimeTotal),
      m_InterMode(other.m_InterMode),
      m_InterParam(other.m_InterParam),
      m_Text(other.m_Text),
      m_InitCompleted(other.m_InitCompleted) {
    // The vectors are left out of the initialiser list so that GxCopyVector3 fills them without
    // carrying over the fourth component.
    GxCopyVector3(m_Start, other.m_Start);
    GxCopyVector3(m_End, other.m_End);
}

// A new field must be added by hand here and in the copy constructor, while the defaulted moves
// pick it up by themselves.
GxActionParam& GxActionParam::operator=(const GxActionParam& other) {
    if (this == &other) return *this;
    m_ActionType = other.m_ActionType;
    m_TimeLeft = other.m_TimeLeft;
    m_TimeTotal = other.m_TimeTotal;
    GxCopyVector3(m_Start, other.m_Start);
    GxCopyVector3(m_End, other.m_End);
    m_InterMode = other.m_InterMode;
    m_InterParam = other.m_InterParam;
    m_Text = other.m_Text;
    m_InitCompleted = other.m_InitCompleted;
    return *this;
}

template <typename Sync, typename Self>
bool GxActionParam::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ActionType", self.m_ActionType);
    sync.Value("m_TimeLeft", self.m_TimeLeft);
    sync.Value("m_TimeTotal", self.m_TimeTotal);
    sync.Value("m_Start", self.m_Start);
    sync.Value("m_End", self.m_End);
    // The signed mode travels as a GxU32 in both directions, unlike the other fields, which go
    // through Value.
    sync.template As<GxU32>("m_InterMode", self.m_InterMode);
    sync.Value("m_InterParam", self.m_InterParam);
    sync.Value("m_Text", self.m_Text);
    sync.Value("m_InitCompleted", self.m_InitCompleted);
    return sync.Ok();
}

bool GxActionParam::SaveState(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxActionParam::LoadState(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

// ---- GxTransitParam ----

template <typename Sync, typename Self>
bool GxTransitParam::SyncFields(Sync& sync, Self& self) {
    // The flag and both times are streamed, so a fade saved with 150 of 400 milliseconds left
    // loads with the same remainder.
    sync.Value("m_Transit", self.m_Transit);
    sync.Value("m_TransitTimeLeft", self.m_TransitTimeLeft);
    sync.Value("m_TransitTimeTotal", self.m_TransitTimeTotal);
    return sync.Ok();
}

bool GxTransitParam::SaveState(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxTransitParam::LoadState(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}
