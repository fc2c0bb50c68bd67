// GxUIManage: the UI state that the scenes share (the input level, the novel's
// auto and skip modes, the hidden message window, the hover count), the walks
// over widget subtrees, and GxCreateUIFromLayout, which builds the widgets of
// one layout group. The core owns the one instance; main thread only.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class DBUILayout;
class GxSeqBase;
class GxTaskBase;
class GxTaskFolder;

class GxUIManage {
public:
    static constexpr int32_t kLockWordCount = 3;

    GxUIManage() = default;
    virtual ~GxUIManage() = default;
    GxUIManage(const GxUIManage&) = delete;
    GxUIManage& operator=(const GxUIManage&) = delete;

    // Switches auto (skip) mode off and sets the "btn_auto" ("btn_skip") toggle
    // among the given widget's children off; nothing when the mode is off.
    void StopAutoMode(GxTaskFolder* textLog);
    void StopSkipMode(GxTaskFolder* textLog);
    // Clears the hover state of every widget below the task and of the task itself.
    void ResetWidgets(GxTaskBase* task);
    // Makes the receiver the event listener of every widget below the task and
    // of the task itself (the tutorial window takes its widgets' events so).
    void BroadcastToWidgets(GxTaskBase* task, GxTaskFolder* receiver);

    // An open dialog or drop menu raises the level; the returned value is the new level.
    int32_t RaiseInputLevel() { return ++m_InputLevel; }
    // Lowers it by one, never below 0.
    int32_t LowerInputLevel() {
        if (m_InputLevel > 0) --m_InputLevel;
        return m_InputLevel;
    }

    // A widget takes input only when its tree's modal priority is at least this.
    int32_t m_InputLevel = 0;
    bool m_AutoMode = false;
    bool m_SkipMode = false;
    int32_t m_AutoCountdown = 0;  // ms before auto mode advances
    bool m_WindowHidden = false;  // the player hid the message window
    // Input passes only while this is 0; nothing in the engine sets it.
    int32_t m_InputBlock = 0;
    // IsUILockClear1 to 3 pass while their word is 0; nothing in the engine sets them.
    int32_t m_LockWords[kLockWordCount] = {0, 0, 0};
    // Widgets found under the mouse in the current frame; the frame resets it after drawing.
    int32_t m_HoverCount = 0;
};

// Calls the image load of every widget in the sibling chain and in the subtrees
// below it, children before their parents.
void GxUIResetWidgetsInTree(GxTaskBase* firstOfChain);

// Builds, under parent, the widgets of every layout record in use (create flag
// set) whose group (ParentName) is the given name, in ID order, through the
// factory scene's CreateUIWidgetFromLayout. A null table is the engine's layout
// table. Returns the number of widgets made; a group without records makes none
// and reports nothing.
int32_t GxCreateUIFromLayout(const GxWString& groupName, GxTaskFolder* parent, GxSeqBase* factory,
                             const DBUILayout* table);
