// The battle's static scenery:
//   VosTaskBattleBGTexture - a flat textured mark lying on the board (a trash
//                            pile's place)
//   VosTaskBattleBG        - the board model with its two trash marks or, as a
//                            second instance, the two hand-card trays; its own
//                            3D scene renderer, drawn with the camera the
//                            battle camera sets
// The board's models are read when the battle becomes current and released
// when it is left; a model that did not load is skipped. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/actor_params.h"
#include "core/task_base.h"
#include "foundation/math_matrix.h"
#include "model3d/pme_model.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"

class GxTexture;

class VosTaskBattleBGTexture {
public:
    VosTaskBattleBGTexture();
    virtual ~VosTaskBattleBGTexture();

    // Scale, rotations about y, z and x, then the position lifted by 0.2.
    void UpdateMatrix();

    GxMatrix m_WorldMatrix;
    GxActorVisualParam m_Visual;  // position, scale and rotation
    std::unique_ptr<GxTexture> m_Texture;
};

class VosTaskBattleBG : public GxTaskBase {
public:
    static constexpr int32_t kModelCount = 4;
    static constexpr int32_t kBoardModel = 0;
    static constexpr int32_t kPlayerTrayModel = 1;
    static constexpr int32_t kEnemyTrayModel = 2;

    VosTaskBattleBG(GxTaskBase* parent, const GxWChar* taskName);
    ~VosTaskBattleBG() override;

    // Loads the instance's models and, on the board, the trash marks.
    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;
    // A board without animation changes only on input.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The board's drawing is kept by the device while it repeats unchanged
    // (GxGpuDevice::BeginKeptDrawing); forgotten, the next frames draw it anew.
    void ForgetKeptDrawing();

    float m_DrawOrderZ = -1.0f;
    std::array<GxPmeModel, kModelCount> m_Models;
    std::array<GxPmeModelSnapShot, kModelCount> m_SnapShots;
    GxPmeSceneRenderer m_Renderer;
    std::array<VosTaskBattleBGTexture, 2> m_TrashTextures;
    bool m_IsHandCardTray = false;
    int32_t m_FrameCount = 0;

protected:
    // One bucket of the current set (tests see the order and the states).
    virtual void RenderBucket(int32_t bucket);

private:
    uint64_t KeptDrawingId() const;
    // Poses the model and hands its visible parts to the renderer.
    void SubmitModel(int32_t index);
};
