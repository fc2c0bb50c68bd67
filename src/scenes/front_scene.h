// GxSeqFrontBase: the shape the front-end screens share (the gallery and its
// viewer, the replay list, the music room, the debug scene): a transition
// scene holding the folder "$ROOT:<class>", under it the widget folder
// "$UI:<class>" filled from the layout group of that name and the background
// layer "$BGLAYER:<class>" at order Z -10. UI events are queued for the
// scene's update, which also counts the frames. The helpers are what every
// such screen does the same way: the push sound of a button, a widget's press
// raised for the right button or the wheel while input is allowed, the way
// back to the scene before, and the background picture.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/seq_transit.h"

class GxTaskLayer;
class GxTaskUIBase;

class GxSeqFrontBase : public GxSeqTransitBase {
public:
    // className is the scene's TaskName ("SeqCGMode"); the tree's names are made from it.
    GxSeqFrontBase(GxTaskBase* parent, const GxWChar* className);
    ~GxSeqFrontBase() override;

    // The queued UI events, then the frame count.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The transition scene's leave, then the background layer emptied.
    void OnSequenceLeave(int32_t workIndex) override;

    GxTaskFolder* GetUIFolder() const { return m_UI; }
    GxTaskLayer* GetBGLayer() const { return m_BGLayer; }
    // The widget of the UI folder with that local name and index, or null.
    GxTaskUIBase* FindWidget(const GxWChar* localName, int32_t index = 0) const;

protected:
    // UI sound 0 (push) with the widget's system voice, for widgets of the
    // button family only.
    void PlayPushSound(const GxTaskUIBase* sender) const;
    // A press (event kind 1) raised from the widget of the UI folder, when it
    // exists and takes input now; true when it was raised.
    bool RaiseButtonIfAllowed(const GxWChar* localName);
    // The configuration's UI picture folder followed by the file name, shown at once.
    void LoadBackground(const GxWString& fileName);
    // The scene that was current in this scene's worker before it, requested
    // with start mode 0; nothing when there was none. The queued UI events
    // are dropped either way.
    void ReturnToPreviousScene();
    // Worker 0 changes to the named scene (a missing scene is reported) and
    // the queued UI events are dropped.
    void ChangeToScene(const GxWChar* taskName, int32_t startValue);

private:
    GxTaskFolder* m_UI = nullptr;
    GxTaskLayer* m_BGLayer = nullptr;
};
