// GxSeqBase: the scene base. A scene is a folder that the task manager makes
// current in one of its two sequence workers; it builds its subtree when it is
// entered and releases it when it is left. A walk started at a scene covers
// that scene's subtree only. The scene clears the screen, starts its main
// phase, decides whether its widgets may take input, handles the buttons of the
// system overlay's user dialog and tutorial window, and builds widgets from the
// UI tables. Input rules, the UI handlers and the widget factory are in
// seq_base_ui.cpp.
#pragma once

#include <cstdint>
#include <limits>

#include "core/task_folder.h"

struct DBUIModuleRecord;
struct DBUILayoutRecord;
class GxTaskUIBase;

// Checks of IsUIInputAllowed that a caller may switch off.
constexpr uint32_t kGxUIIgnorePaused = 0x1;
constexpr uint32_t kGxUIIgnoreInactive = 0x2;
constexpr uint32_t kGxUIIgnoreActions = 0x4;
constexpr uint32_t kGxUIIgnoreInputLevel = 0x8;
constexpr uint32_t kGxUIIgnoreMainStarted = 0x10;
constexpr uint32_t kGxUIIgnorePendingChange = 0x20;

// The depth of a scene's clear in render list 0: below every task's.
constexpr float kGxSceneClearZ = std::numeric_limits<float>::lowest();

class GxSeqBase : public GxTaskFolder {
public:
    GxSeqBase(GxTaskBase* parent, const GxWChar* taskName);
    ~GxSeqBase() override;

    // Forgets the queued UI events, hides the overlay's help tip and closes,
    // without sound, the shutdown dialog, this scene's user dialog and an open tutorial.
    void OnSequenceLeave(int32_t workIndex) override;
    // A scene owns itself.
    void UpdateOwnerSequence() override;
    // The prepare phase of a plain scene is one update long: it starts its main phase.
    int32_t UpdatePrepare(int32_t step, int64_t elapsed) override;
    // The scene clears the screen before anything else of render list 0.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Clears colour, depth and stencil to "BackBufferColor", 1.0 and 0.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // The user dialog's answer buttons and the tutorial's buttons; 1 when taken.
    // Scenes that override the three handlers call these first.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // A right click on the tutorial screen is taken.
    int32_t OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // A wheel step on the tutorial screen turns its page: down (negative) to the next.
    int32_t OnUIWheelEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // A change to this scene was asked for while another is current (it is
    // entered at the next sequence step), or a scene that knows this one
    // comes soon says so: what the entry can begin ahead, such as queuing
    // the decodes of its pictures, begins here. Nothing by default.
    virtual void PrepareEntry() {}
    // The worker in which the scene is current, -1 when it is not current.
    virtual int32_t GetSeqWorkIndex() const { return m_SeqWorkIndex; }
    virtual void SetSeqWorkIndex(int32_t index) { m_SeqWorkIndex = index; }
    // Whether the widget may take input now; ignoreFlags switch checks off
    // (kGxUIIgnore...). A scene that is not current allows none.
    virtual bool IsUIInputAllowed(const GxTaskUIBase* widget, uint32_t ignoreFlags) const;
    // Not paused and visible in its tree.
    virtual bool IsWidgetActive(const GxTaskUIBase* widget) const;
    // Scenes with a script or a game state wait for it here.
    virtual bool IsUIReady() const { return true; }
    // True while the UI manager's lock word 1, 2 or 3 is 0.
    virtual bool IsUILockClear1() const { return IsLockWordClear(0); }
    virtual bool IsUILockClear2() const { return IsLockWordClear(1); }
    virtual bool IsUILockClear3() const { return IsLockWordClear(2); }
    // A widget of the module record's UI type. localIndex -1 makes the name the
    // TaskName; otherwise it is the local name with that index. Null for a
    // UI type that has no widget class.
    virtual GxTaskUIBase* CreateUIWidgetFromModule(GxTaskFolder* parentFolder,
                                                   const DBUIModuleRecord* moduleRecord,
                                                   const GxWString& name, int32_t localIndex);
    // The same from a layout record, whose ModuleName names the module record;
    // the layout is applied first, then the module. A missing module is reported.
    virtual GxTaskUIBase* CreateUIWidgetFromLayout(GxTaskFolder* parentFolder,
                                                   const DBUILayoutRecord* layoutRecord,
                                                   const GxWString& name, int32_t localIndex);

protected:
    // Starts the main phase once the worker is active: Update runs from the next walk on.
    void StartMain();
    // The push sound (UI sound 0) with the widget's system voice, for a widget
    // of the button family; nothing for others or without a sound player.
    void PlayPushSound(const GxTaskUIBase* sender) const;

private:
    bool IsLockWordClear(int32_t n) const;
    // Builds the widget of the module's class; the caller applies the records.
    GxTaskUIBase* ConstructWidget(GxTaskFolder* parentFolder, const DBUIModuleRecord& moduleRecord,
                                  const GxWString& name, int32_t localIndex);

    int32_t m_SeqWorkIndex = -1;
};
