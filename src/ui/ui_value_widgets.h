// The widgets that show or edit a number within [m_Min, m_Max]:
//   GxEaseVector4        - an easing between two four-float vectors
//   GxUIImageSetWidgetIs - what they share: the set and image names, taken from
//                          the module or a path, the image slots and the cell drawn
//   GxTaskUIHBarIs       - a gauge that glides from its old value to the new one
//   GxTaskUIHSliderIs, GxTaskUIVSliderIs - a knob dragged along a track, or
//                          gliding to a clicked place (event 16 on each change)
//   GxTaskUISpinButtonIs - clear, value field, down and up; held buttons repeat
// By file: ui_bar.cpp (ease, base, bar), ui_slider.cpp, ui_spin_button.cpp.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/ui_widget_base.h"
#include "foundation/math_vector.h"
#include "ui/ui_image_widget.h"

// t in [0, 1]. curve <= 0: from + (to - from) t^(1 - 4 curve), slow then fast;
// curve > 0: to - (to - from) (1 - t)^(1 + 4 curve), fast then slow; 0 is linear.
void GxEaseVector4(GxVector4* out, const GxVector4& from, float t, const GxVector4& to, float curve);

class GxUIImageSetWidgetIs : public GxTaskUIBase {
public:
    GxUIImageSetWidgetIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex);
    ~GxUIImageSetWidgetIs() override;

    // The base's, then the set "uigis/" + ImageSetName + ".gis" and the image name.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;

    const GxWString& GetImageName() const { return m_ImageName; }
    const GxWString& GetImageSetName() const { return m_ImageSetName; }
    int32_t GetImageIndex() const { return m_ImageIndex; }
    void SetPatternIndex(int32_t index) { m_PatternIndex = index; }
    int32_t GetPatternIndex() const { return m_PatternIndex; }

protected:
    // Fills the slots; false, with the class's message and no images kept, when
    // the set or one of the required slots is missing (reported in order).
    bool FindSlots(std::span<const GxWChar* const> suffixes, std::span<GxNcOriginImage*> slots,
                   std::span<const int32_t> required, const GxUIImageMessages& messages);
    // x held to [m_Min, m_Max]; below m_Min gives m_Min first (so m_Min wins
    // when the range is upside down).
    double Clamp(double x) const { return x < m_Min ? m_Min : (x > m_Max ? m_Max : x); }

    GxWString m_ImageName;
    GxWString m_ImageSetName;
    int32_t m_ImageIndex = 0;
    int32_t m_PatternIndex = 0;
};

class GxTaskUIHBarIs : public GxUIImageSetWidgetIs {
public:
    static constexpr int32_t kUIType = 41;
    enum Slot : int32_t { kFront = 0, kMid = 1, kBack = 2 };

    GxTaskUIHBarIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                   int32_t localIndex);
    ~GxTaskUIHBarIs() override;

    // The base's, the glide counted down, then the leave by the bounds (not
    // while pressed); no help tip.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while it glides or its old value is still to follow the
    // value; else as any widget (a hover's help tip).
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // Back, the mid image cut at the shown value, front.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // Front "_on" (else "_off"), "_mid" (required, the size), "_back".
    bool LoadImage() override;
    void ReleaseImage() override { m_Images.fill(nullptr); }
    // The value held to the range; the bar jumps (no glide).
    void SetValueBool(bool value) override { SetValue(value ? 1.0 : 0.0); }
    void SetValueInt(int32_t value) override { SetValue(value); }
    void SetValue(double value) override;
    void SetMax(double max) override;
    void SetMin(double min) override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;

    // Glides to the value (held to the range) over `ms`; a glide under way
    // starts again from the value it shows now.
    void SetValueAnimatedInt(int32_t value, int32_t ms) { SetValueAnimated(value, ms); }
    void SetValueAnimated(double value, int32_t ms);
    void FinishChange();
    bool IsChanging() const { return m_ChangeTimeLeft > 0; }
    // The cells of the mid image; 0 without one.
    int32_t GetPatternCount() const { return GxUIPatternCount(m_Images[kMid]); }
    // The value the gauge shows now.
    double GetShownValue() const;
    double GetOldValue() const { return m_OldValue; }
    const GxNcOriginImage* GetImage(int32_t slot) const { return m_Images[static_cast<size_t>(slot)]; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    std::array<GxNcOriginImage*, 3> m_Images{};
    double m_OldValue = 0.0;
    int32_t m_ChangeTimeLeft = 0;  // ms
    int32_t m_ChangeTimeTotal = 0;
};

// The sliders along x (horizontal) and y (vertical).
class GxUISliderIs : public GxUIImageSetWidgetIs {
public:
    enum Slot : int32_t { kOff = 0, kOn = 1, kOver = 2, kNa = 3, kBack = 4, kBackNa = 5 };
    // Steps of a knob's glide to a clicked place.
    static constexpr int32_t kGlideSteps = 100;

    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    void ResetHoverState() override;
    bool LoadImage() override;
    void ReleaseImage() override { m_Images.fill(nullptr); }
    // The value held to the range; the knob jumps there.
    void SetValueBool(bool value) override { SetValue(value ? 1.0 : 0.0); }
    void SetValueInt(int32_t value) override { SetValue(value); }
    void SetValue(double value) override;
    void SetMax(double max) override;
    void SetMin(double min) override;
    // The track widened by half the knob at both ends.
    bool HitTestClient(const GxVector3& pos, float x, float y) const override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Anywhere: the drag ends; never consumed.
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;

    // On the knob (its ends included).
    bool HitTestKnob(const GxVector3& pos, float x, float y) const;
    // Value and place along the track of length L (client width or height); a
    // range or a track of no length maps every place to m_Min.
    double ValueToPos(double value) const;
    double PosToValue(double pos) const;
    double DeltaPosToValue(double delta) const;
    // A widget that takes the slider's rounded value after each change the player makes.
    void SetLinkedWidget(GxTaskUIBase* widget) { m_Linked = widget; }
    float GetKnobOffset() const { return m_KnobTarget; }
    float GetKnobShownOffset() const { return m_KnobShown; }
    bool IsDragging() const { return m_DragState.m_Pressed != 0; }
    // The slept steps counted, and the help tip's hover time.
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;

protected:
    // Every frame while dragged, while the knob glides or when the next step
    // shows another image (the scene allowed or barred input); else the
    // widget's own (actions, the help tip). The two sliders answer through it.
    int64_t SliderWake(int64_t frameUs) const;

    GxUISliderIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex,
                 bool vertical, const GxUIImageMessages& messages);
    ~GxUISliderIs() override;

private:
    int32_t TrackLength() const { return m_Vertical ? m_ClientHeight : m_ClientWidth; }
    // The cursor along the axis.
    static float Along(bool vertical, float x, float y) { return vertical ? y : x; }
    void StartDrag(const GxVector2& cursor);
    // Event 16, then the linked widget.
    void ReportChange(const GxVector2& cursor, const GxVector3& world);

    bool m_Vertical;
    GxUIImageMessages m_Messages;
    std::array<GxNcOriginImage*, 6> m_Images{};
    int32_t m_KnobWidth = 0;
    int32_t m_KnobHeight = 0;
    float m_KnobTarget = 0.0f;  // the knob's offset along the track
    float m_KnobShown = 0.0f;   // where it is drawn
    int32_t m_GlideCount = 0;
    double m_ValueAtPress = 0.0;
    GxTaskUIBase* m_Linked = nullptr;
};

class GxTaskUIHSliderIs : public GxUISliderIs {
public:
    static constexpr int32_t kUIType = 30;
    GxTaskUIHSliderIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                      int32_t localIndex);
    ~GxTaskUIHSliderIs() override;
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIHSliderIs>() ? SliderWake(frameUs) : kGxTaskWakeEveryFrame;
    }
};

class GxTaskUIVSliderIs : public GxUISliderIs {
public:
    static constexpr int32_t kUIType = 31;
    GxTaskUIVSliderIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                      int32_t localIndex);
    ~GxTaskUIVSliderIs() override;
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIVSliderIs>() ? SliderWake(frameUs) : kGxTaskWakeEveryFrame;
    }
};

class GxTaskUISpinButtonIs : public GxUIImageSetWidgetIs {
public:
    static constexpr int32_t kUIType = 24;
    enum Slot : int32_t {
        kDownOff = 0,
        kDownOn,
        kDownOver,
        kDownNa,
        kUpOff,
        kUpOn,
        kUpOver,
        kUpNa,
        kClearOff,
        kClearOn,
        kClearOver,
        kClearNa,
        kBack,
        kBackNa,
        kSlotCount
    };
    // Updates between repeats of a held button, the repeats before the fast
    // step, that step, the clear button's value and the flash of its image.
    static constexpr int32_t kRepeatInterval = 7;
    static constexpr int32_t kFastAfter = 10;
    static constexpr double kFastStep = 10.0;
    static constexpr double kClearValue = 0.0;
    static constexpr int32_t kClearFlash = 15;

    GxTaskUISpinButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex);
    ~GxTaskUISpinButtonIs() override;

    // The base's, then a held button's repeat or the clear, event 16 when the
    // value changed, the flash counted down.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    void ResetHoverState() override;
    bool LoadImage() override;
    void ReleaseImage() override { m_Images.fill(nullptr); }
    void SetValueBool(bool value) override { SetValue(value ? 1.0 : 0.0); }
    void SetValueInt(int32_t value) override { SetValue(value); }
    void SetValue(double value) override { m_Value = Clamp(value); }
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Anywhere: the down and up buttons are let go; never consumed.
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;

    // The image slot each part shows now: field, down, up, clear.
    std::array<int32_t, 4> ChooseSlots() const;
    const GxNcOriginImage* GetImage(int32_t slot) const { return m_Images[static_cast<size_t>(slot)]; }

private:
    struct Hold {
        int32_t m_StartFrame = -1;
        bool m_Held = false;
        int32_t m_Flash = 0;
        int32_t m_Repeats = 0;
    };
    enum Part : int32_t { kClearPart = 0, kFieldPart = 1, kDownPart = 2, kUpPart = 3 };
    // The part's rectangle at the world position (the field's is the back image's).
    GxFRect PartRect(const GxVector3& world, int32_t part) const;
    bool Over(const GxVector3& world, const GxVector2& cursor, int32_t part) const;
    // One repeat of a held button: the value by the step, down or up.
    void Repeat(Hold& hold, double sign);

    std::array<GxNcOriginImage*, kSlotCount> m_Images{};
    float m_DownWidth = 0.0f, m_UpWidth = 0.0f, m_ClearWidth = 0.0f, m_BackWidth = 0.0f;
    float m_DownHeight = 0.0f, m_UpHeight = 0.0f, m_ClearHeight = 0.0f, m_BackHeight = 0.0f;
    Hold m_Down;
    Hold m_Up;
    Hold m_Clear;
    uint32_t m_TextColorMask = 0xFFFFFFFFu;
};
