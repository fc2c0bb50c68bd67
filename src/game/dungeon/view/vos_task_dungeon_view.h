// VosTaskDungeonView: draws the dungeon stage in 3D each frame once the
// resource task reports it loaded: background, floor, wall pieces and map
// model, the walk-target arrow, objects, actors and the player, region
// highlights, drop shadows, the walk range, the hover cursor with its path,
// the frame around the hovered entity, two mist layers, ceiling caps and, last,
// what walls hide of the range, cursor and player as see-through silhouettes.
//   VosViewQuad   - one flat quad it drew (kind, corners, UV, colour, pass)
//   VosViewRecord - what one frame drew, in order: quads, renderer buckets and
//                   the other passes; kept for inspection (reused each frame)
//   VosPulseSine, VosRangePatternUV, VosWallPieceMatrix - the view's formulas
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/task_base.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "game/dungeon/runtime/vos_walk_map.h"
#include "graphics/draw.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"

class GxTexture;
class VosDungeonScene;
class VosStage;
class VosTaskDungeonResource;
class VosUserDungeon;
struct DBVosStageWallRow;
struct VosStagePools;
struct VosStageWallCell;

// sin(((2 f) mod 180) degrees): 0 at frames 0 and 90, 1 at 45.
float VosPulseSine(int32_t frame);
// The range-pattern sheet's cell of pattern p (4 x 4 cells).
GxFRect VosRangePatternUV(int32_t pattern);
// A wall piece's placement: turned by the cell's angle about its anchor, then
// moved to the centre of the piece's WBlockX x WBlockZ blocks from block (x, z).
GxMatrix VosWallPieceMatrix(const VosStageWallCell& cell, const DBVosStageWallRow& row, int32_t x, int32_t z);

enum class VosViewQuadKind {
    Highlight,
    Shadow,
    Debug,
    Range,
    EntityFrame,
    Cursor,
    Path,
    Ceiling,
};

struct VosViewQuad {
    VosViewQuadKind m_Kind = VosViewQuadKind::Highlight;
    std::array<GxVector3, 4> m_Corners;
    GxFRect m_UV;
    GxFColor m_Color;
    uint32_t m_Blend = 2;
    bool m_SeeThrough = false;  // drawn in the pass behind other geometry
};

struct VosViewRecord {
    void Clear();
    size_t Count(VosViewQuadKind kind, bool seeThrough) const;

    bool m_Drawn = false;
    bool m_Background = false;
    bool m_Floor = false;
    bool m_Mist = false;
    bool m_Arrow = false;
    bool m_Silhouette = false;  // the player's see-through silhouette
    // Wall pieces and the map model submitted with their materials' states
    // (a snapshot without them draws nothing).
    int32_t m_WallPieces = 0;
    bool m_MapModel = false;
    std::vector<int32_t> m_Buckets;  // in the order drawn
    std::vector<VosViewQuad> m_Quads;
};

class VosTaskDungeonView : public GxTaskBase {
public:
    static constexpr float kDrawZ = -200.0f;

    VosTaskDungeonView(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon,
                       VosTaskDungeonResource* resource, VosStagePools* pools, GxWString textureFolder);
    ~VosTaskDungeonView() override;

    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while something drawn moves with the frame count: a region
    // highlight or the hovered object's frame pulsing, the walk's arrow, the
    // mist; else on input.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // The developer overlay of obstacles (the configuration's debug console flag).
    void SetDebugObstacles(bool on) { m_DebugObstacles = on; }
    void SetFrame(int32_t frame) { m_Frame = frame; }
    const VosViewRecord& GetRecord() const { return m_Record; }
    GxPmeSceneRenderer& GetRenderer() { return m_Renderer; }

private:
    void DrawModels(const VosStage& master);
    void DrawHighlights(const VosStage& master);
    void DrawShadows();
    void DrawDebugObstacles();
    void DrawMist(const VosStage& master);
    void DrawRange(const GxFColor& color, bool seeThrough);
    void DrawEntityFrame();
    // The cursor and, with `path`, the path preview, while the player may act
    // and the hover block is inside the walk range.
    void DrawCursor(const GxFColor& cursor, const GxFColor* path, bool seeThrough);
    void DrawCeilings(const VosStage& master);
    void DrawSilhouette();
    void Quad(VosViewQuadKind kind, GxTexture* texture, const std::array<GxVector3, 4>& corners,
              const GxFRect& uv, const GxFColor& color, bool seeThrough);
    void BlockQuad(VosViewQuadKind kind, GxTexture* texture, const GxPoint2& block, float height,
                   const GxFRect& uv, const GxFColor& color, bool seeThrough);
    GxTexture* PoolTexture(const GxWString& file) const;
    bool IsInRange(const GxPoint2& block) const;

    VosDungeonScene* m_pScene;
    VosUserDungeon* m_pDungeon;
    VosTaskDungeonResource* m_pResource;
    VosStagePools* m_pPools;
    GxWString m_TextureFolder;
    GxPmeSceneRenderer m_Renderer;
    GxPmeSceneRenderer m_SilhouetteRenderer;
    std::vector<std::unique_ptr<GxPmeModelSnapShot>> m_WallSnapshots;  // one per block
    std::vector<int32_t> m_WallsInUse;  // the blocks whose snapshot holds a piece, in block order
    GxPmeModelSnapShot m_MapSnapshot;
    GxPmeModelSnapShot m_ArrowSnapshot;
    std::unique_ptr<GxTexture> m_Shadow;
    std::unique_ptr<GxTexture> m_Cursor;
    std::unique_ptr<GxTexture> m_RangePattern;
    std::vector<GxQuad3D> m_RangeQuads;  // the walk range's blocks, kept from frame to frame
    std::unique_ptr<GxTexture> m_StageCursor;
    VosWalkMap m_PathMap;
    VosWalkPathList m_Path;
    bool m_DebugObstacles = false;
    int32_t m_Frame = 0;
    bool m_SeeThroughPass = false;
    VosViewRecord m_Record;
};
