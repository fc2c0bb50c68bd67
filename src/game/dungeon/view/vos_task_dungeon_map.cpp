/*
 * Draws a minimap that stays centred on the player while the stage slides beneath.
 * VosBuildMinimapPlan turns the stage, its doors and the player into marks and lines without
 * touching the device. SubmitDraw stores such a plan and queues the task, and Draw later paints
 * the stored plan through a stencil clip. GetNextWake builds a second plan and compares the two,
 * so the loop can sleep while the picture would not change. The sheet texture is held from
 * OnSequenceEnter to OnSequenceLeave.
 */
#include "game/dungeon/view/vos_task_dungeon_map.h"

#include <algorithm>
#include <cmath>

#include "core/render_list.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"

namespace {

constexpr int32_t kRadius = 10;             // blocks each side of the player
// 10 blocks each side plus the player's own make 21 cells, which need 22 lines to close them.
constexpr int32_t kLines = 22;              // grid lines each way
constexpr float kClipInset = 8.0f;          // the clip square's offset in the panel
constexpr float kClipEnd = 312.0f;          // and its far corner
constexpr float kGridLength = 336.0f;       // the grid lines' length
constexpr int32_t kCeilingCell = 2 * 8;     // cell (0, 2)
constexpr int32_t kPlayerCell = 2 * 8 + 2;  // cell (2, 2)
constexpr int32_t kDoorCell = 1;            // cell (1, 0): a straight piece
constexpr float kDegrees = 3.14159265f / 180.0f;

// Splits a code into a cell of the 8 x 8 sheet: 18 becomes column 2, row 2. Centring and angle
// keep their defaults, and callers that turn a mark set them afterwards.
VosMinimapMark Cell(int32_t code, float x, float y, uint32_t color) {
    VosMinimapMark mark;
    mark.m_Column = code % 8;
    mark.m_Row = code / 8;
    mark.m_Pos = GxVector2(x, y);
    mark.m_Color = color;
    return mark;
}

// Codes of the sheet that are wall marks: 1 to 63 except the ceiling's 16.
bool IsWallMark(int32_t code) {
    // 63 is the last cell of the sheet; a larger code would give a row outside it.
    return code >= 1 && code <= 63 && code != kCeilingCell;
}

bool SameMarks(const VosMinimapMark& a, const VosMinimapMark& b) {
    return a.m_Column == b.m_Column && a.m_Row == b.m_Row && a.m_Pos.x == b.m_Pos.x &&
           a.m_Pos.y == b.m_Pos.y && a.m_Centred == b.m_Centred && a.m_Angle == b.m_Angle &&
           a.m_Color == b.m_Color;
}

bool SameLines(const VosMinimapLine& a, const VosMinimapLine& b) {
    return a.m_From.x == b.m_From.x && a.m_From.y == b.m_From.y && a.m_To.x == b.m_To.x &&
           a.m_To.y == b.m_To.y;
}

// Plans made from the same state are equal to the bit: any difference is a change.
bool SamePlans(const VosMinimapPlan& a, const VosMinimapPlan& b) {
    // Given both end iterators, std::equal compares the lengths too, so plans with different
    // numbers of marks or lines differ and neither is read past its end.
    return a.m_Clip.left == b.m_Clip.left && a.m_Clip.top == b.m_Clip.top &&
           a.m_Clip.right == b.m_Clip.right && a.m_Clip.bottom == b.m_Clip.bottom &&
           std::equal(a.m_Marks.begin(), a.m_Marks.end(), b.m_Marks.begin(), b.m_Marks.end(), SameMarks) &&
           std::equal(a.m_Lines.begin(), a.m_Lines.end(), b.m_Lines.begin(), b.m_Lines.end(), SameLines);
}

}  // namespace

// Leaves m_Clip alone; both callers set it themselves.
void VosMinimapPlan::Clear() {
    m_Marks.clear();
    m_Lines.clear();
}

// The order of the marks is the order of painting: ceilings and walls block by block, then doors,
// then the player on top. A null stage gives a map without doors.
void VosBuildMinimapPlan(VosMinimapPlan& plan, const GxVector2& panel, const VosStage& master,
                         const VosUserStage* stage, const VosUserStagePlayer& player) {
    plan.Clear();
    const float px = panel.x, py = panel.y;
    constexpr float b = VosMinimapPlan::kBlockPixels;
    plan.m_Clip = GxFRect{px + kClipInset, py + kClipInset, px + kClipEnd, py + kClipEnd};
    // The position comes from saves and stage files: the block through the
    // guarded conversion, and held a radius and one beyond the stage (the map
    // of a place farther off is as empty), so the sums below stay in range.
    const GxPoint2 block = VosBlockOfPosition(player.m_Pos);
    // At the lower limit of -11 the window covers blocks -21 to -1, and at the upper one it starts
    // at kVosStageBlocks, so both lie wholly outside the stage.
    const int32_t bx = std::clamp(block.x, -kRadius - 1, kVosStageBlocks + kRadius);
    const int32_t bz = std::clamp(block.y, -kRadius - 1, kVosStageBlocks + kRadius);
    const auto fraction = [](float position) {
        // How far into the block the player stands, as a share of its size: a quarter of the way
        // gives 0.25.
        const float f = std::fmod((position + kVosStageHalfSize) / kVosBlockSize, 1.0f);
        // An infinite or NaN position gives NaN here. Left in, it would spread to the coordinates,
        // and as NaN differs from itself SamePlans would report a change every time.
        return std::isfinite(f) ? f : 0.0f;
    };
    const float fx = fraction(player.m_Pos.x);
    const float fz = fraction(player.m_Pos.z);

    // Near an edge this window reaches past the stage, so the getters are also asked for blocks
    // below 0 and beyond the last.
    for (int32_t k = bz - kRadius; k <= bz + kRadius; ++k) {
        for (int32_t i = bx - kRadius; i <= bx + kRadius; ++i) {
            // Columns count from 0 at the window's left, with the player's block at 10.
            // Subtracting fx shifts everything against the player's movement: at fx = 0.25 that
            // block starts 9.75 blocks from the panel's edge.
            const auto c = static_cast<float>(i - bx + kRadius);
            const auto r = static_cast<float>(k - bz + kRadius);
            if (master.m_Ceiling.GetCeilingType(i, k) != 0)
                plan.m_Marks.push_back(Cell(kCeilingCell, px + (c - fx + 0.5f) * b, py + (r - fz + 0.5f) * b,
                                            VosMinimapPlan::kCeilingColor));
            // Independent of the ceiling test: a block can have both marks, and the wall's is then
            // painted over the ceiling's.
            const int32_t wall = master.m_Wall.GetWallType(i, k);
            if (IsWallMark(wall))
                plan.m_Marks.push_back(Cell(wall, px + (c - fx) * b, py + (r - fz) * b, 0xFFFFFFFF));
        }
    }

    if (stage != nullptr) {
        std::vector<VosUserStageObject*> doors;
        // The mask has one bit per entity kind, so this collects doors only. The pointers still
        // belong to the stage.
        stage->CollectObjects(doors, 1 << kVosEntityDoor);
        const VosGameTables& tables = VosGetGameTables();
        for (const VosUserStageObject* door : doors) {
            // Enabled: shown and its action switched on; an open door is no obstacle to mark.
            if (!door->m_Visible || !door->m_ActionEnabled || door->m_ObjectState == kVosObjectOnOpen)
                continue;
            // Door positions count half blocks, hence the doubled window start. With the player in
            // block 12 the window starts at block 2, or 4 halves; a door at 25 gives dx = 21,
            // which is 10.5 blocks in. Doors beyond the window are not skipped here but cut off by
            // the clip when drawn.
            const float dx = static_cast<float>(door->m_BlockPos.x - (2 * bx - 2 * kRadius));
            const float dz = static_cast<float>(door->m_BlockPos.y - (2 * bz - 2 * kRadius));
            // The row may be missing, in which case the door takes the ordinary colour.
            const DBVosStageModelRow* row = tables.m_StageModel.GetRecord(door->m_ModelID);
            VosMinimapMark mark =
                Cell(kDoorCell, px + (dx / 2 - fx + 0.5f) * b, py + (dz / 2 - fz + 0.5f) * b,
                     row != nullptr && row->SecretDoor != 0 ? VosMinimapPlan::kSecretDoorColor
                                                            : VosMinimapPlan::kDoorColor);
            // A door is turned by its angle, so it has to pivot about its middle to stay in place.
            mark.m_Centred = true;
            mark.m_Angle = static_cast<float>(door->m_Angle);
            plan.m_Marks.push_back(mark);
        }
    }

    // The lines shift by the same fractions as the marks, which keeps them on the block edges as
    // the player moves.
    for (int32_t k = 0; k < kLines; ++k) {
        const float y = py + (static_cast<float>(k) - fz) * b;
        const float x = px + (static_cast<float>(k) - fx) * b;
        plan.m_Lines.push_back({GxVector2(px, y), GxVector2(px + kGridLength, y)});
        plan.m_Lines.push_back({GxVector2(x, py), GxVector2(x, py + kGridLength)});
    }

    // 160 is the middle of the clip square, (8 + 312) / 2. No fraction is subtracted, because the
    // player's mark stays still while the map moves.
    VosMinimapMark mark = Cell(kPlayerCell, px + 160.0f, py + 160.0f, 0xFFFFFFFF);
    mark.m_Centred = true;
    // The mark turns opposite to the shown angle: 0 is drawn at 180 degrees, 90 at 90 and 180 at
    // 0.
    mark.m_Angle = 180.0f - player.m_ShowAngle;
    plan.m_Marks.push_back(mark);
}

VosTaskDungeonMap::VosTaskDungeonMap(GxTaskBase* parent, VosUserDungeon* dungeon, GxWString textureFolder)
    : GxTaskBase(parent, u"VosTaskDungeonMap", nullptr, 0),
      m_pDungeon(dungeon),
      m_TextureFolder(std::move(textureFolder)) {}

VosTaskDungeonMap::~VosTaskDungeonMap() = default;

void VosTaskDungeonMap::OnSequenceEnter(int32_t /*workIndex*/) {
    m_Sheet = std::make_unique<GxTexture>();
    m_Sheet->CreateFromFile(m_TextureFolder + u"sys_wallpat.png", GxGpuFormat::Unknown, 1, 0, true);
}

void VosTaskDungeonMap::OnSequenceLeave(int32_t /*workIndex*/) {
    m_Sheet.reset();
}

void VosTaskDungeonMap::BuildPlan(VosMinimapPlan& plan) const {
    const VosStage* master = m_pDungeon != nullptr ? m_pDungeon->GetPlayerStage() : nullptr;
    // Without a stage the plan has no marks, which makes Draw return at once. Zeroing the clip as
    // well makes two such plans equal, so the loop can sleep.
    if (master == nullptr) {
        plan.Clear();
        plan.m_Clip = GxFRect{};
        return;
    }
    // The plan holds absolute positions, so moving the parent panel changes it and counts as a
    // change in GetNextWake.
    const GxVector3 panel = GetParent() != nullptr ? GetParent()->GetWorldPos() : GxVector3();
    VosBuildMinimapPlan(plan, GxVector2(panel.x, panel.y), *master, m_pDungeon->GetPlayerUserStage(),
                        m_pDungeon->GetPlayer());
}

int32_t VosTaskDungeonMap::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    BuildPlan(m_Plan);
    GxSubmitTaskDraw(this, 5, kDrawZ);
    return 0;
}

int64_t VosTaskDungeonMap::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may show more than the plan describes, so the comparison is trusted only for
    // this exact type.
    if (!IsExactly<VosTaskDungeonMap>()) return kGxTaskWakeEveryFrame;
    // Built apart from m_Plan, which has to stay as last submitted for the comparison to mean
    // anything.
    BuildPlan(m_WakePlan);
    return SamePlans(m_WakePlan, m_Plan) ? kGxTaskWakeOnInput : kGxTaskWakeEveryFrame;
}

int32_t VosTaskDungeonMap::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // The player mark is always there when a stage is shown.
    if (m_Plan.m_Marks.empty()) return 0;
    if (!GxGraphics::BeginScene()) return 0;
    GxGraphics::ResetRenderState();
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    GxGraphics::SetBlendMode(0, 2);
    // The clip square goes into the stencil first; the marks and lines drawn under the test that
    // follows then show only inside it.
    GxGraphics::BeginStencilWrite(true);
    GxGraphics::FillRect(m_Plan.m_Clip, nullptr, nullptr, 2);
    GxGraphics::EndStencilWrite();
    GxGraphics::BeginStencilTest(false);
    for (const VosMinimapMark& mark : m_Plan.m_Marks) {
        GxSpritePlacement placement;
        placement.x = mark.m_Pos.x;
        placement.y = mark.m_Pos.y;
        // Plan angles are in degrees, while the placement takes radians.
        placement.rotation = GxVector3(0.0f, 0.0f, mark.m_Angle * kDegrees);
        if (mark.m_Centred) placement.pivot = GxVector2(0.5f, 0.5f);
        GxGraphics::DrawTextureCell(m_Sheet.get(), placement, 8, 8, mark.m_Column, mark.m_Row, GxVector2(),
                                    mark.m_Color, 0, 2);
    }
    // Drawn after the marks, so the grid lies over them, and still under the stencil test, which
    // trims the ends that run past the clip square.
    for (const VosMinimapLine& line : m_Plan.m_Lines)
        GxGraphics::DrawLine(line.m_From.x, line.m_From.y, line.m_To.x, line.m_To.y,
                             VosMinimapPlan::kLineColor, 0, 2);
    GxGraphics::EndStencilTest(true);
    GxGraphics::EndScene();
    return 0;
}
