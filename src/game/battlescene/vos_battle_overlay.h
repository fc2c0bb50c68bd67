// The two flat layers drawn over the battle board every frame:
//   VosTaskBattleOverlay   - "OVERLAY:SeqVosBattle" (order 1000): the deck and
//                            trash counters lying on the piles, the information
//                            plate of each battle card with its hit-point bar's
//                            values, the target arrows, the developer dump
//   VosTaskBattleUIOverlay - "UIOVERLAY:SeqVosBattle" (order 12200): the turn
//                            number, the leaders' hit points and special gauge,
//                            faces and name plates, the click marker, the
//                            auto-play notice, the tutorial arrows
//   VosOverlayText         - one text a layer draws: what, where, font, colour
//   VosBlinkAlpha          - the blinking texts' alpha: 0 to 1 and back in 90 frames
//   VosBlinkStepsUnchanged - the updates after a count that draw its alpha level again
//   VosInstallBattleOverlays - makes both under the scene's view folder
// Both read the scene and its on-screen staging (the widgets it was lent) each
// time; what they show is worked out by the Build... operations, which tests
// read, and drawn by Draw. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/task_base.h"
#include "foundation/math_matrix.h"
#include "platform/sys/wide_string.h"

class SeqVosBattle;
class VosBattleStagingView;

// Bitmap fonts of the overlays, by the engine's font index.
constexpr int32_t kVosFont14x16 = 3;  // "FONT14X16ANSI"
constexpr int32_t kVosFont12x14 = 5;  // "FONT12X14ANSI"
constexpr int32_t kVosFont22x30 = 8;  // "FONT22X30NUM"
constexpr int32_t kVosFont24x32 = 9;  // "FONT24X32NUM"
// The font map of the dump and the notices.
constexpr int32_t kVosOverlayFontMap = 2;
// The key that switches the dump in debug mode (Ctrl).
constexpr uint32_t kVosDumpKey = 17;

struct VosOverlayText {
    GxWString m_Text;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    int32_t m_Font = 0;
    uint32_t m_Color = 0xFFFFFFFFu;
};

float VosBlinkAlpha(int32_t counter);
// How many updates after `counter` draw the same alpha level as it (0 when
// the next one changes it).
int32_t VosBlinkStepsUnchanged(int32_t counter);

class VosTaskBattleOverlay : public GxTaskBase {
public:
    explicit VosTaskBattleOverlay(GxTaskBase* parent);

    void OnSequenceEnter(int32_t workIndex) override;
    // The frame count, then the piles' counter matrices.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // What it shows follows the battle, which wakes the loop for its own
    // changes; only a target arrow bobs by itself (every frame while one is lit).
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Ctrl in debug mode switches the dump and is consumed (1); else 0.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // The counters' texts; empty for an empty pile.
    GxWString DeckCountText(int32_t side) const;
    GxWString TrashCountText(int32_t side) const;
    // The plate of battle card `index` (0 the leader) of a side: pauses its
    // hit-point bar (no plate) or resumes it and sets its maximum, then its
    // value; appends the texts.
    void BuildCardInfo(int32_t side, int32_t index, std::vector<VosOverlayText>& out);
    // The dump's lines.
    void BuildDebugLines(std::vector<VosOverlayText>& out) const;

    void SetBattle(SeqVosBattle* battle) { m_pBattleSeq = battle; }
    void SetView(VosBattleStagingView* view) { m_pView = view; }

    bool m_IsDebugDraw = false;
    bool m_IsShowCardInfo = true;
    std::array<GxMatrix, 2> m_DeckCountMatrix{};
    std::array<GxMatrix, 2> m_TrashCountMatrix{};
    SeqVosBattle* m_pBattleSeq = nullptr;
    int32_t m_FrameCount = 0;

private:
    void DrawCardInfo(int32_t side);
    void DrawCounters() const;

    VosBattleStagingView* m_pView = nullptr;
};

class VosTaskBattleUIOverlay : public GxTaskBase {
public:
    explicit VosTaskBattleUIOverlay(GxTaskBase* parent);

    void OnSequenceEnter(int32_t workIndex) override;
    // Both counters + 1; the click marker's counter starts again at 0 while
    // the marker is not shown, so it always fades in from alpha 0.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // While something of it blinks (the turn number on the last turn, the
    // click marker, the auto-play notice), the frame whose update changes a
    // blink's alpha level; every frame while a tutorial's arrows bob; else on
    // input.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // Opaque white, or reddish with a blinking alpha on the last turn.
    uint32_t TurnNumberColor() const;
    // A leader's face's second colour: grey while healed, red while hurt, else 0.
    uint32_t FaceSecondColor(int32_t side) const;
    bool IsClickMarkerShown() const;
    bool IsAutoPlayNoticeShown() const;
    // Sets a side's leader bars (maximum first) and appends their texts.
    void BuildLeaderInfo(int32_t side, std::vector<VosOverlayText>& out);

    void SetBattle(SeqVosBattle* battle) { m_pBattleSeq = battle; }
    void SetView(VosBattleStagingView* view) { m_pView = view; }

    SeqVosBattle* m_pBattleSeq = nullptr;
    int32_t m_BlinkCounter = 0;
    int32_t m_FrameCount = 0;

private:
    void DrawFaces(int32_t side) const;

    VosBattleStagingView* m_pView = nullptr;
};

// Makes both overlays under the scene's "$VIEW:SeqVosBattle" folder (the scene
// when it has none), knowing the scene and its on-screen staging.
void VosInstallBattleOverlays(SeqVosBattle& battle, VosBattleStagingView* view);
