// GxTaskUIBase: the base of every UI widget, as far as the engine core sees it.
// A widget is an actor carrying the UI kind flag; the scenes' input rules, the
// widget factory and the UI manager's walks call the operations below. The
// widget library (src/ui) supplies them: the widget state, its images and
// its events live there, above the core.
#pragma once

#include <cstdint>

#include "core/task_actor.h"

struct DBUIModuleRecord;
struct DBUILayoutRecord;

class GxTaskUIBase : public GxTaskActor {
public:
    GxTaskUIBase(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    ~GxTaskUIBase() override;

    // Forgets the hover: hover count, hover time and the event being raised.
    virtual void ResetHoverState() = 0;
    // Takes the template's settings; the factory applies it after the layout.
    virtual void ApplyModuleData(const DBUIModuleRecord& record) = 0;
    // Takes one placed instance's position and settings.
    virtual void ApplyLayoutData(const DBUILayoutRecord& record) = 0;
    // Loads the widget's images from its image set; false when they are missing.
    virtual bool LoadImage() = 0;
    // The value as a switch: 1.0 or 0.0 (a toggle button's state).
    virtual void SetValueBool(bool value) = 0;
    // The folder that receives the widget's events; null: its owner scene.
    virtual void SetEventListener(GxTaskFolder* listener) = 0;

    // Each over the widget and its widget ancestors (up to the first ancestor
    // that is not a widget).
    virtual bool IsVisibleInTree() const = 0;
    virtual bool IsEnabledInTree() const = 0;
    virtual bool IsLockedInTree() const = 0;
    // The highest modal priority among the modal ones; 0 when none is modal.
    virtual int32_t GetTreeModalPriority() const = 0;

    // Raises a UI event of the kind (value 0) to the widget's receiver; its result.
    virtual int32_t RaiseEvent(int32_t code) = 0;
};
