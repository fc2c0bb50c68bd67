// The base of every UI widget, and what the widgets share:
//   GxTaskUIBase        - an actor with the UI kind flag: enabled flag, a value
//                         with its range and step, texts, size and client
//                         rectangle, modal, top-most and lock state, the mask of
//                         reported events, hover and help-tip timing, hit tests,
//                         tree queries and the delivery of UI events to the scene
//   GxUIDragState       - a widget's press and drag record
//   GxUISetCursorSource - where widgets read the cursor in their update
// The concrete widgets (src/ui) supply the image operations and their own
// drawing, hover and press handling on top of the protocol below.
// By file: ui_widget_base.cpp (values, queries, hit tests, events, update),
// ui_widget_base_state.cpp (saving and loading).
#pragma once

#include <cstdint>

#include "core/task_actor.h"
#include "core/ui_event.h"

class GxUIManage;
struct DBUIModuleRecord;
struct DBUILayoutRecord;

// Kind flag of the button widgets: a scene that receives a button event from a
// widget with this flag plays the push sound with the widget's system voice.
constexpr uint32_t kGxTaskKindPushSound = 0x80;

// Sliders use the pressed flag, the press position and the press frame; scenes
// use the record to tell a click from a drag.
struct GxUIDragState {
    uint8_t m_Pressed = 0;
    float m_PressX = -1.0f;
    float m_PressY = -1.0f;
    float m_CurrentX = -1.0f;
    float m_CurrentY = -1.0f;
    int32_t m_Counters[3] = {0, 0, 0};
    int32_t m_Words[4] = {0, 0, 0, 0};
    int32_t m_PressFrame = 0;

    // Not pressed, the positions unset (-1), the counters, the last two words
    // and the press frame 0.
    void Reset();
    // Everything 0, then Reset.
    void Init();
};

class GxTaskUIBase : public GxTaskActor {
public:
    // The logical screen the hit tests accept.
    static constexpr int32_t kScreenWidth = 1280;
    static constexpr int32_t kScreenHeight = 720;
    // Render lists of the widgets: the normal one and the top-most one.
    static constexpr int32_t kRenderList = 5;
    static constexpr int32_t kTopMostRenderList = 7;
    // Hover time is held below a day.
    static constexpr int32_t kHoverTimeCap = 86400000;
    // How long the help tip stays requested after the hover time reached m_AutoHelpTime.
    static constexpr int32_t kHelpTipWindowMs = 2000;
    static constexpr uint32_t kAllEventsReported = 0xFFFFFFFFu;

    GxTaskUIBase(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    ~GxTaskUIBase() override;

    // Entering the scene loads the images and forgets the hover; leaving it
    // forgets the widget's own queued events and, with m_AutoReleaseImageFlag,
    // releases the images.
    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // The actor's update, the event of the actions' end (25) and the UI
    // manager's hover count.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still while no action is queued.
    int64_t GetNextWake(int64_t frameUs) const override;
    // Into render list 7 when top-most in its tree, else 5, by order z.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) override { return 0; }
    // The actor's keys, then the widget's; classes append theirs.
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    void Hide() override;
    void Show() override;
    int32_t GetContentWidth() const override { return m_Width; }
    int32_t GetContentHeight() const override { return m_Height; }

    // Forgets the hover: hover count, hover time and the event being raised.
    virtual void ResetHoverState();
    // The template's size and client rectangle; the factory applies it after the layout.
    virtual void ApplyModuleData(const DBUIModuleRecord& record);
    // One placed instance's visibility, state, value, texts and position.
    virtual void ApplyLayoutData(const DBUILayoutRecord& record);

    // The image operations every widget class provides: take an image by path,
    // load the images (false when they are missing) and forget them.
    virtual bool SetImagePath(const GxWString& path) = 0;
    virtual bool LoadImage() = 0;
    virtual void ReleaseImage() = 0;

    virtual void SetVisible(bool visible);
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual bool IsEnabled() const { return m_Enabled; }

    // The base stores values unclamped; ranged widgets override the setters.
    virtual void SetValueBool(bool value) { SetValue(value ? 1.0 : 0.0); }
    virtual void SetValueInt(int32_t value) { SetValue(value); }
    virtual void SetValue(double value) { m_Value = value; }
    virtual double GetValue() const { return m_Value; }
    // Truncated toward zero (NaN gives 0, values beyond the range its nearer end).
    virtual int32_t GetValueInt() const;
    virtual bool GetValueBool() const { return GetValueInt() != 0; }
    // The nearest integer, bounded by the end of the range the value rounds towards.
    virtual int32_t GetValueRounded() const;
    virtual void AddValueInt(int32_t delta) { SetValue(GetValue() + delta); }
    virtual void AddValue(double delta) { SetValue(GetValue() + delta); }

    virtual void SetMax(double max) { m_Max = max; }
    virtual double GetMax() const { return m_Max; }
    virtual void SetMin(double min) { m_Min = min; }
    virtual double GetMin() const { return m_Min; }
    virtual void SetChange(double change) { m_Change = change; }
    virtual double GetChange() const { return m_Change; }
    virtual void SetGroupID(int32_t id) { m_GroupID = id; }
    virtual int32_t GetGroupID() const { return m_GroupID; }
    virtual int32_t GetModuleID() const { return m_ModuleID; }

    virtual void SetWidth(int32_t width) { m_Width = width; }
    virtual void SetHeight(int32_t height) { m_Height = height; }
    virtual int32_t GetClientLeft() const { return m_ClientLeft; }
    virtual int32_t GetClientTop() const { return m_ClientTop; }
    virtual int32_t GetClientWidth() const { return m_ClientWidth; }
    virtual int32_t GetClientHeight() const { return m_ClientHeight; }
    virtual void SetClientRect(int32_t left, int32_t top, int32_t width, int32_t height);

    virtual void SetText(const GxWString& text) { m_Text = text; }
    virtual const GxWString& GetText() const { return m_Text; }
    virtual void SetLabel(const GxWString& label) { m_Label = label; }
    virtual const GxWString& GetLabel() const { return m_Label; }
    virtual void SetAutoHelpTime(int32_t ms) { m_AutoHelpTime = ms; }
    virtual int32_t GetAutoHelpTime() const { return m_AutoHelpTime; }
    virtual void SetDescript(const GxWString& text) { m_Descript = text; }
    virtual const GxWString& GetDescript() const { return m_Descript; }

    // Bit (code & 31) of m_EventReportFlags: a widget raises an event only
    // while its code's bit is set.
    virtual void EnableEventReport(int32_t code);
    virtual void DisableEventReport(int32_t code);
    virtual bool CanRaiseEvents(int32_t code) const;

    virtual void SetEventBlockFlag(bool flag) { m_EventBlockFlag = flag; }
    virtual bool GetEventBlockFlag() const { return m_EventBlockFlag; }
    virtual void SetMouseMoveBlockFlag(bool flag) { m_MouseMoveBlockFlag = flag; }
    virtual bool GetMouseMoveBlockFlag() const { return m_MouseMoveBlockFlag; }
    virtual void SetModalFlag(bool flag) { m_ModalFlag = flag; }
    virtual bool GetModalFlag() const { return m_ModalFlag; }
    virtual void SetModalPriority(int32_t priority) { m_ModalPriority = priority; }
    virtual int32_t GetModalPriority() const { return m_ModalPriority; }
    virtual void SetTopMostFlag(bool flag) { m_TopMostFlag = flag; }
    virtual bool GetTopMostFlag() const { return m_TopMostFlag; }
    virtual void SetImageAlpha(int32_t alpha) { m_ImageAlpha = alpha; }
    virtual int32_t GetImageAlpha() const { return m_ImageAlpha; }
    virtual void SetAnimeSpeed(int32_t speed) { m_AnimeSpeed = speed; }
    virtual int32_t GetAnimeSpeed() const { return m_AnimeSpeed; }
    virtual int32_t GetHoverCount() const { return m_HoverCount; }
    // The folder that receives the widget's events; null: its owner scene. The
    // receiver must outlive the widget or be unset first.
    virtual void SetEventListener(GxTaskFolder* listener) { m_EventListener = listener; }
    virtual GxTaskFolder* GetEventListener() const { return m_EventListener; }

    // Position x (y) = offset + (W - width) / 2, W being the parent's content
    // width (height) when the parent is an actor, else the logical screen's.
    virtual void SetCenterPosX(int32_t offset);
    virtual void SetCenterPosY(int32_t offset);

    // Each over the widget and its widget ancestors, up to the first ancestor
    // that is not a widget.
    virtual bool IsVisibleInTree() const;
    virtual bool IsEnabledInTree() const;
    virtual bool IsActionIdleInTree() const;
    // The highest modal priority among the modal ones; 0 when none is modal.
    virtual int32_t GetTreeModalPriority() const;
    virtual bool IsTopMostInTree() const;
    // The actor alpha scaled by each widget ancestor's alpha / 255.
    virtual int32_t GetTreeAlpha() const;

    virtual void Lock() { ++m_LockCount; }
    // The new count; never below 0.
    virtual int32_t Unlock();
    virtual void ClearLock() { m_LockCount = 0; }
    virtual int32_t GetLockCount() const { return m_LockCount; }
    virtual bool IsLockedInTree() const;

    // The cursor (x, y) on the logical screen against the client rectangle or
    // the whole widget placed at pos; right and bottom edges excluded, and
    // nothing outside the logical screen hits.
    virtual bool HitTestClient(const GxVector3& pos, float x, float y) const;
    virtual bool HitTestBounds(const GxVector3& pos, float x, float y) const;

    virtual void SetSystemSoundID(int32_t id) { m_SystemSoundID = id; }
    virtual int32_t GetSystemSoundID() const { return m_SystemSoundID; }

    // Requests the help tip while the cursor has rested on the widget between
    // m_AutoHelpTime and 2000 ms later (for ever with 0); elapsed in microseconds.
    virtual void UpdateAutoHelp(int64_t elapsed, const GxVector2& cursor);
    // An event of the code (value 0) to the receiver, whatever the report mask;
    // 1 when the receiver took it.
    virtual int32_t RaiseEvent(int32_t code);
    // The event to the event listener, else the owner scene; false when there is
    // none, it is dead or paused, or it does not take UI events.
    virtual bool DeliverEvent(const GxUIEvent* event);

    int32_t GetEventState() const { return m_EventState; }
    int32_t GetHoverTime() const { return m_HoverTime; }
    uint32_t GetEventReportFlags() const { return m_EventReportFlags; }
    bool GetAutoReleaseImageFlag() const { return m_AutoReleaseImageFlag; }
    void SetAutoReleaseImageFlag(bool flag) { m_AutoReleaseImageFlag = flag; }
    GxUIDragState& GetDragState() { return m_DragState; }
    const GxUIDragState& GetDragState() const { return m_DragState; }

    // This level's stored members, for both directions (ui_widget_base_state.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    // The owner scene's input gate for the widget (kGxUIIgnore... flags).
    bool IsInputAllowed(uint32_t ignoreFlags = 0) const;
    // The owner scene shows the widget (not paused, visible in its tree).
    bool IsActiveInScene() const;
    // Where the cursor is now; (-1, -1) when it cannot be told, which no hit test passes.
    static GxVector2 ReadCursor();
    // The UI manager of the widget's core; null before it exists.
    GxUIManage* GetUIManage() const;

    // The hover and press protocol of every widget; `hit` is the class's own
    // hit test at the cursor.
    // Cursor move: the enter (event 7); 1 when the move is consumed.
    int32_t EnterOnMove(const GxVector2& cursor, const GxVector3& senderPos, bool hit);
    // In the update: the leave (event 8) once the cursor is off the widget.
    void LeaveInUpdate(const GxVector2& cursor, const GxVector3& senderPos, bool hit);
    // The widget's part of a wake: the actor's, and while the cursor rests on
    // it, the time its help tip is due (every frame while the tip is asked for).
    int64_t WidgetWake(int64_t frameUs) const;
    // The hover time a sleeping loop let pass, as the update counts it.
    void WidgetStepsSlept(int64_t us);
    // The update of the panels and the bar after the base's: the leave by the
    // bounds (not while the drag state is pressed), then the help tip.
    void UpdatePanelHover(int64_t elapsed);
    // A button press (event 1, 2 or 3): when allowed and hit, the event state
    // is the code, the class's press action runs, then the event is raised
    // (keys and double-click only when withKeys). 1 when the press is consumed:
    // the event was reported and m_EventBlockFlag is set.
    template <typename PressAction>
    int32_t PressOnDown(int32_t code, const GxVector2& cursor, const GxVector3& senderPos, bool hit,
                        PressAction&& action, bool withKeys = false, uint32_t keys = 0,
                        bool doubleClick = false) {
        if (!hit || !IsInputAllowed()) return 0;
        m_EventState = code;
        action();
        if (!CanRaiseEvents(code)) return 0;
        RaiseMouseEvent(code, cursor, senderPos, withKeys ? keys : 0, withKeys && doubleClick);
        return m_EventBlockFlag ? 1 : 0;
    }
    // Builds a mouse event (cursor and sender position, key state and
    // double-click flag) and delivers it.
    bool RaiseMouseEvent(int32_t code, const GxVector2& cursor, const GxVector3& senderPos, uint32_t keys = 0,
                         bool doubleClick = false);

    bool m_Enabled = true;
    double m_Value = 0.0;
    double m_Max = 0.0;
    double m_Min = 0.0;
    double m_Change = 1.0;
    int32_t m_GroupID = 0;
    int32_t m_ModuleID = 0;
    GxWString m_Text;
    GxWString m_Label;
    int32_t m_SystemSoundID = 0;
    int32_t m_AutoHelpTime = -1;  // ms; -1: no help tip
    GxWString m_Descript;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_ClientLeft = 0;
    int32_t m_ClientTop = 0;
    int32_t m_ClientWidth = 0;
    int32_t m_ClientHeight = 0;
    int32_t m_ShapeType = 0;
    int32_t m_AnimeSpeed = 2;
    bool m_ModalFlag = false;
    int32_t m_ModalPriority = 0;
    bool m_TopMostFlag = false;
    int32_t m_ImageAlpha = 255;
    int32_t m_EventState = 0;  // the event being raised in this step
    int32_t m_HoverCount = 0;  // 1 while the cursor is over the widget
    int32_t m_HoverTime = 0;   // ms the cursor has rested on it (not saved)
    uint32_t m_EventReportFlags = kAllEventsReported;
    GxTaskFolder* m_EventListener = nullptr;  // not saved
    bool m_EventBlockFlag = true;
    bool m_MouseMoveBlockFlag = false;
    bool m_AutoReleaseImageFlag = true;
    int32_t m_LockCount = 0;
    GxUIDragState m_DragState;  // not saved
};

// Where widgets read the cursor during their update: the core's logical cursor
// unless a source is installed (tests install one). A source returns false when
// it cannot tell. Installing null goes back to the core's; returns the previous.
using GxUICursorSource = bool (*)(GxVector2* out);
GxUICursorSource GxUISetCursorSource(GxUICursorSource source);
