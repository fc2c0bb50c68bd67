// GxSeqTransitBase: a scene that fades in over a captured picture of the scene
// it replaces. When a transition scene is left for another transition scene,
// the picture on the screen is captured (the frame shown last, else the scene
// drawn anew) and the newcomer's fade-in starts; the newcomer stays in
// its prepare phase, taking no input, until the fade's time has run out.
#pragma once

#include <cstdint>

#include "core/actor_params.h"
#include "core/seq_base.h"

class GxSeqTransitBase : public GxSeqBase {
public:
    // The input channels a fading scene is closed to: mouse, key input, key actions.
    static constexpr uint32_t kTransitEventMask =
        kGxTaskEventMouse | kGxTaskEventKeyInput | kGxTaskEventKeyAction;

    GxSeqTransitBase(GxTaskBase* parent, const GxWChar* taskName);
    ~GxSeqTransitBase() override;

    // The scene's own leave; then, when the scene replacing it fades in too
    // and this one fades into it, the capture of the frame shown and the
    // start of its fade ("SeqTransitTime").
    void OnSequenceLeave(int32_t workIndex) override;
    // Counts the fade down by the elapsed time; the main phase starts once it is over.
    int32_t UpdatePrepare(int32_t step, int64_t elapsed) override;
    // List 0 to clear the screen; while fading also list 9, drawn last, for the old picture.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Draw parameter 0 clears the screen, 1 draws the fading picture.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // Starts a fade-in of the given length; returns true.
    virtual bool StartTransitIn(int32_t milliseconds);
    // Ends a running fade at once; false when none runs.
    virtual bool EndTransit();
    virtual bool IsTransiting() const { return m_TransitParam.m_Transit; }
    // Draws the captured picture with the alpha left of the fade.
    virtual void DrawTransit();

    const GxTransitParam& GetTransitParam() const { return m_TransitParam; }

protected:
    // Whether the next scene fades in over this one's picture; a scene that
    // showed nothing worth fading from says no.
    virtual bool FadesIntoNextScene() const { return true; }

private:
    GxTransitParam m_TransitParam;  // not saved with the scene
};

// The opacity of the captured picture at a fade's point: 255 at its start, 0 at its end.
int32_t GxTransitAlpha(const GxTransitParam& transit);
