// The buttons: image-set widgets a player clicks.
//   GxTaskUIButtonIs       - the plain button: shows its "on" image for 15 steps after a click
//   GxTaskUIPressButtonIs  - repeats while held: its value counts the repeats
//   GxTaskUIToggleButtonIs - switches its value between 1 and 0 on each click
//   GxTaskUIRadioButtonIs  - a toggle that switches the others of its group off
//   GxTaskUITimerButtonIs  - clickable once its value, counting up by itself, allows
//   GxTaskUITextButtonIs   - a button with a text drawn over its face
// Every button carries the push-sound kind flag. The scene learns of a click by
// event 1 and reads the value (toggle state, repeat count) with GetValue.
// By file: ui_button.cpp (plain and text buttons), ui_button_toggle.cpp (toggle
// and radio), ui_button_press.cpp (press and timer buttons).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/ui_widget_base.h"
#include "foundation/math_matrix.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_text_box.h"

struct GxNcOriginImage;

class GxTaskUIButtonIs : public GxTaskUIBase {
public:
    static constexpr int32_t kUIType = 18;
    static constexpr int32_t kSlotCount = 8;
    // Image slots, by index.
    enum Slot : int32_t { kOff = 0, kOn = 1, kOver = 2, kNa = 3, kOnOver = 4, kOnNa = 5 };
    // Steps the "on" image shows after a click.
    static constexpr int32_t kPressFlashSteps = 15;

    GxTaskUIButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                     int32_t localIndex);
    ~GxTaskUIButtonIs() override;

    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The widget's keys, then the image names and indexes; a load forgets the images and the hover.
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // Hover, event state, image index and the press flash; the hover time stays.
    void ResetHoverState() override;
    // The base's, then the set "uigis/" + ImageSetName + ".gis" and the image name.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;
    // "_off", "_on", "_over", "_na"; off is required; on from over, na from off.
    bool LoadImage() override;
    void ReleaseImage() override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;

    // The keyboard's focus, on the screens whose buttons the arrows choose
    // (ui_key_focus.h): the focused button shows its hover image until the
    // pointer moves.
    void SetKeyFocus(bool focus);
    bool HasKeyFocus() const { return m_KeyFocus; }
    // A question's buttons share one focus that stays where the keys put it
    // while the pointer moves: only the pointer coming onto one of them
    // moves the focus there, from its sibling buttons.
    void SetHoverMovesKeyFocus(bool on) { m_HoverMovesKeyFocus = on; }
    // Whether its own images show the keyboard's focus: the image it draws
    // focused differs from the one it draws without.
    virtual bool ShowsKeyFocus() const;
    // The button takes input now: shown, enabled and allowed by its scene.
    bool TakesKeyInput() const;
    // A press from the keyboard, as a click on it: the "on" flash and the
    // button event (the classes add what their click does). 1 when the
    // receiver took it.
    virtual int32_t PressByKey();

    int32_t GetImageIndex() const { return m_ImageIndex; }
    int32_t GetPatternIndex() const { return m_PatternIndex; }
    void SetPatternIndex(int32_t index) { m_PatternIndex = index; }
    int32_t GetPressFlash() const { return m_PressFlash; }
    const GxWString& GetImageName() const { return m_ImageName; }
    const GxWString& GetImageSetName() const { return m_ImageSetName; }
    const GxNcOriginImage* GetImage(int32_t slot) const;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    // A button of the plain kind without the push-sound kind flag when `pushSound` is false.
    GxTaskUIButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                     int32_t localIndex, bool pushSound);
    // The plain button's images with the class's messages: "_off" (required),
    // "_on" (else over), "_over", "_na" (else off); the size from off.
    bool LoadPlainImages(const GxUIImageMessages& messages);
    // The plain button's update after the base's: the leave, the image of the
    // step, the help tip, then the event state cleared and the flash counted down.
    void UpdateButton(int64_t elapsed);
    // The image slot of this step: "on" on a press step or during the flash,
    // else "off" without input, "over" while hovered or focused, else "off".
    virtual int32_t ChooseImageIndex(bool allowed) const;
    // Under the pointer, or holding the keyboard's focus.
    bool IsPointed() const { return m_HoverCount != 0 || m_KeyFocus; }
    // The pointer moved since the keys gave the focus: the mouse chooses
    // again (not on a question's buttons, SetHoverMovesKeyFocus).
    void DropKeyFocusIfPointerMoved(const GxVector2& cursor);
    // The image of the slot when enabled, else of the disabled slot; off when
    // that slot is empty.
    const GxNcOriginImage* FaceImage(bool enabled, int32_t slot, int32_t disabledSlot) const;
    // That image's cell m_PatternIndex with the given alpha fraction.
    void DrawFace(const GxNcOriginImage* image, float alpha, const GxMatrix& matrix);
    // Fills the slots of the given suffixes; false, with the class's message and
    // no images kept, when the set or the off image is missing.
    bool FindSlots(std::span<const GxWChar* const> suffixes, const GxUIImageMessages& messages);
    // The alpha of the button family: m_ImageAlpha x actor alpha / 255 / 255.
    float FamilyAlpha() const;
    // The wake of the buttons that change only by input: every frame while a
    // click is being taken or its flash counts down, or when the next step
    // would show another image (the scene allowed or barred input); else the
    // widget's own (actions, the help tip).
    int64_t ButtonWake(int64_t frameUs) const;

    GxWString m_ImageName;
    GxWString m_ImageSetName;
    std::array<GxNcOriginImage*, kSlotCount> m_Images{};
    int32_t m_ImageIndex = 0;    // the slot drawn while enabled
    int32_t m_PatternIndex = 0;  // the cell drawn of that image
    int32_t m_PressFlash = 0;    // steps the "on" image still shows
    bool m_KeyFocus = false;
    GxVector2 m_KeyFocusCursor;  // where the pointer was when the focus came
    bool m_HoverMovesKeyFocus = false;
};

class GxTaskUIPressButtonIs : public GxTaskUIButtonIs {
public:
    static constexpr int32_t kUIType = 22;

    GxTaskUIPressButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                          int32_t localIndex);
    ~GxTaskUIPressButtonIs() override;

    // The button's, then while held a repeat (value + 1, event 16) every
    // m_EventIntervalFrame steps from the press; the frame counter counts the steps.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while held (the repeats count steps); else as a plain button.
    int64_t GetNextWake(int64_t frameUs) const override;
    // The slept steps counted, as the repeats' frame counter reads them.
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Anywhere: the hold ends and the value goes back to 0; never consumed.
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;
    // The press, then one repeat (value 1, event 16) and the value back to 0:
    // a key is a press held for one step (one line of a scroll button).
    int32_t PressByKey() override;

    void SetEventIntervalFrame(int32_t frames) { m_EventIntervalFrame = frames; }
    int32_t GetEventIntervalFrame() const { return m_EventIntervalFrame; }
    bool IsHeld() const { return m_Held; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    // Off without input; "on" while held, on a press step or during a flash.
    int32_t ChooseImageIndex(bool allowed) const override;

private:
    int32_t m_EventIntervalFrame = 1;
    int32_t m_PressStartFrame = -1;
    bool m_Held = false;
};

class GxTaskUIToggleButtonIs : public GxTaskUIButtonIs {
public:
    static constexpr int32_t kUIType = 19;

    GxTaskUIToggleButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex);
    ~GxTaskUIToggleButtonIs() override;

    // The image by value and hover: off, over, on or on-over; onna and na when disabled.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The slot Draw shows, so the wake compares like with like (a toggle left
    // on would otherwise keep the loop awake).
    int32_t ChooseImageIndex(bool allowed) const override;
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIToggleButtonIs>() ? ButtonWake(frameUs) : kGxTaskWakeEveryFrame;
    }
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // The button's four images and "_onover", "_onna".
    bool LoadImage() override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // As the click: the value switched (with m_AutoToggleFlag), then the event.
    // On, its focused image is the "on over" one; off, the "over" one.
    bool ShowsKeyFocus() const override;
    int32_t PressByKey() override;

    void SetAutoToggleFlag(bool flag) { m_AutoToggleFlag = flag; }
    bool GetAutoToggleFlag() const { return m_AutoToggleFlag; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    // What a press does to the value while m_AutoToggleFlag is set.
    virtual void Toggle();

private:
    bool m_AutoToggleFlag = true;
};

class GxTaskUIRadioButtonIs : public GxTaskUIToggleButtonIs {
public:
    static constexpr int32_t kUIType = 20;

    GxTaskUIRadioButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                          int32_t localIndex);
    ~GxTaskUIRadioButtonIs() override;

    // Every radio among the parent's children with this group ID goes off, then this one on.
    void SelectInGroup();
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIRadioButtonIs>() ? ButtonWake(frameUs) : kGxTaskWakeEveryFrame;
    }

protected:
    void Toggle() override { SelectInGroup(); }
};

class GxTaskUITimerButtonIs : public GxTaskUIButtonIs {
public:
    static constexpr int32_t kUIType = 23;
    enum Slot : int32_t { kBack = 4, kBackNa = 5, kMid = 6 };

    GxTaskUITimerButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                          int32_t localIndex);
    ~GxTaskUITimerButtonIs() override;

    // The button's, then the value counts up by m_AutoCountUpValue.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The back, the mid image cut to the value's progress, then the face.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // The button's four images and "_back", "_backna", "_mid".
    bool LoadImage() override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // The value stays within [m_Min, m_Max] (the bool and int setters come here too).
    void SetValue(double value) override;
    void SetMax(double max) override;
    void SetMin(double min) override;

    // Whether the value allows a click: mode 1 at the top, 2 at the bottom, 3
    // below the top, 4 above the bottom; other modes always.
    bool IsAutoEnabled() const;
    void SetAutoEnableMode(int32_t mode) { m_AutoEnableMode = mode; }
    int32_t GetAutoEnableMode() const { return m_AutoEnableMode; }
    void SetAutoCountUpValue(double step) { m_AutoCountUpValue = step; }
    double GetAutoCountUpValue() const { return m_AutoCountUpValue; }
    // (value - min) / (max - min); 0 for an empty range.
    double GetProgress() const;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    int32_t m_AutoEnableMode = 1;
    double m_AutoCountUpValue = 0.0;
};

class GxTaskUITextButtonIs : public GxTaskUIButtonIs, public GxUITextBoxStyled {
public:
    static constexpr int32_t kUIType = 21;

    GxTaskUITextButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex);
    ~GxTaskUITextButtonIs() override;

    // The face, then m_Text in the client rectangle with an outline.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUITextButtonIs>() ? ButtonWake(frameUs) : kGxTaskWakeEveryFrame;
    }
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // The button's, then the module's font index.
    void ApplyModuleData(const DBUIModuleRecord& record) override;

    // The text box: the client rectangle at the widget's position.
    GxRect GetTextBox() const { return GxUITextBoxStyle::BoxOf(*this); }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self) {
        return GxUITextBoxStyle::SyncFields(sync, self.m_TextStyle);
    }
};
