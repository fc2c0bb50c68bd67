// The full face of one guardian drawn projected onto its card (about 30
// quads: icons, level, shields, two skill rows, the hit-point bar and its
// numbers) down to the gpu layer taking the vertices; ending the scene and the
// software rasterizer run outside the timing. Target: under 20 µs a face (a
// board shows up to 24). The baseline in the same run sends the same number
// of ready-made quads straight to the gpu layer; face_vs_bare is the ratio.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_image_set.h"
#include "core/anim2d_service.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/bench_device.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_device.h"
#include "support/platform/temp_folder.h"

namespace {

// The position in this list also fixes the icon's place on the sheet: entry i takes the 20 pixels
// from x = 20 * i. A new entry has to keep the row within the 256 pixel texture; eight entries use
// 160.
const char16_t* const kIcons[] = {u"icon_cardlv",
                                  u"icon_shield",
                                  u"mana_fire",
                                  u"mana_water",
                                  u"desc_skl_Slash",
                                  u"desc_skl_Guard",
                                  u"vos_hbar_hp_large_back",
                                  u"vos_hbar_hp_large_mid"};

// Tables, a guardian with two skills, fonts and icons for one run.
class FaceScene {
public:
    // The tables are installed and filled before BuildCardParam, because the card itself is given
    // just an id and a level. The icons follow the same pattern: sheet, patterns, binding, then
    // the index.
    FaceScene() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        DBVosCardRow& row = *m_Tables->m_Card.GetRecord(1);
        row.ID = 1;
        row.Name = row.ShowName = u"Knight";
        row.CardType = kVosCardGuardian;
        row.HPMax = 120;
        row.ATK = 30;
        row.ShieldMax = 2;
        row.ELM[0] = 1;
        row.ELM[1] = 2;
        const char16_t* skills[2] = {u"Slash", u"Guard"};
        // The skills take records 10 and 11, and the card refers to each by both name and id, so
        // the two must agree. The names also match the desc_skl_Slash and desc_skl_Guard entries
        // in kIcons; rename one and its icon entry has to follow.
        for (int i = 0; i < 2; ++i) {
            DBVosSkillRow& s = *m_Tables->m_Skill.GetRecord(10 + i);
            s.ID = 10 + i;
            s.Name = s.ShowName = skills[i];
            s.SkillType = 1;
            s.ATKRate = 120;
            s.InvokeRate = 100;
            s.Cost = 2;
            row.Skill[i] = DBNameRef{skills[i], 10 + i};
        }
        m_Card.m_CardID = 1;
        m_Card.m_LV = 12;
        m_Card.BuildCardParam();
        const GxWString fontImage = m_Folder.Join(u"font.png");
        const std::vector<uint32_t> white(128 * 64, 0xFFFFFFFF);
        GxSavePngFile(fontImage, 128, 64, white.data());
        // Both fonts are cut from the same white sheet, which is enough here because the work
        // measured is producing quads, not legible digits.
        for (int index : {kVosFaceFontSmall, kVosFaceFontNumber})
            GxGetBitmapFont(index)->CreateFixed(u"F", fontImage, 32, 127, 8, 8, 16, 8, 10, 1);
        m_Texture.CreateTexture(u"face", 256, 256, GxGpuFormat::A8R8G8B8, 1);
        // The set has a single sheet and borrows m_Texture by pointer. Each pattern refers to it
        // by index 0, so this entry must exist before the patterns are bound.
        m_Set.m_CrammedImages.resize(1);
        m_Set.m_CrammedImages[0].m_Texture = &m_Texture;
        for (size_t i = 0; i < std::size(kIcons); ++i) {
            GxNcOriginImage image;
            image.m_FileName = GxWString(kIcons[i]) + u".png";
            GxNcImagePattern p;
            // The shown size equals the size on the sheet, so a pattern is neither trimmed nor
            // scaled. The last icon, number 7, covers x from 140 to 160.
            p.m_Width = p.m_CrammedWidth = 20;
            p.m_Height = p.m_CrammedHeight = 16;
            p.m_CrammedLeft = static_cast<int32_t>(i) * 20;
            p.m_CrammedImageIndex = 0;
            image.m_Patterns.push_back(p);
            m_Set.m_OriginImages.push_back(image);
        }
        // Binding and indexing wait until the list is complete, since push_back may move the
        // images already in it.
        m_Set.BindPatterns();
        GxIconPoolBuildIndex(&m_Set);
        m_Visual.m_Color0 = GxFColor(1, 1, 1, 1);
        m_World.m41 = 100;
    }
    // The icon index is global while the set is a member, so the index must forget the set before
    // it dies. The sheet's pointer is cleared before the texture is released, leaving the set
    // nothing stale to hold.
    ~FaceScene() {
        GxIconPoolForgetSet(&m_Set);
        m_Set.m_CrammedImages[0].m_Texture = nullptr;
        m_Texture.Release();
        for (int index : {kVosFaceFontSmall, kVosFaceFontNumber}) GxGetBitmapFont(index)->Release();
        GxSetAnim2DService(m_PreviousService);
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    // The face object is built anew on each call, so its construction is part of the measured
    // cost.
    void Draw() {
        VosCardFace(m_Card).DrawCardFace(GxVector2(4, 4), m_Visual, &m_Texture, nullptr, &m_World, true);
    }
    // The quads of one face, recorded once.
    std::vector<VosProjectedQuad> Record() {
        std::vector<VosProjectedQuad> quads;
        // The sink captures the local vector by reference, so it has to be removed before the
        // function returns; a later draw would otherwise write into a dead vector.
        VosSetProjectedQuadSink([&quads](const VosProjectedQuad& q) { quads.push_back(q); });
        Draw();
        VosSetProjectedQuadSink(nullptr);
        return quads;
    }

private:
    GxTestTempFolder m_Folder;
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    VosCardParam m_Card;
    GxTexture m_Texture;
    GxNcCrammedImageSet m_Set;
    GxActorVisualParam m_Visual;
    GxMatrix m_World;
};

constexpr int kFaces = 24;  // a full board a frame

// Shared by both benchmarks, so the timer switching and the indirect call to draw weigh equally on
// each and do not skew their comparison. It expects the timer to be running on entry and leaves it
// running.
void Frame(benchmark::State& state, const std::function<void()>& draw) {
    state.PauseTiming();
    GxGraphics::BeginScene();
    GxGraphics::ResetRenderState();
    state.ResumeTiming();
    for (int i = 0; i < kFaces; ++i) draw();
    state.PauseTiming();
    GxGraphics::EndScene();
    // Finish comes before the timer resumes, so work still queued from this frame is not charged
    // to the next.
    GxGraphics::Device()->Finish();
    state.ResumeTiming();
}

void BM_GuardianFaceProjected(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    FaceScene scene;
    // Recording draws one face before the loop, so this count costs no measured time.
    state.counters["quads"] = static_cast<double>(scene.Record().size());
    for (auto _ : state) Frame(state, [&scene] { scene.Draw(); });
    // The flags multiply the 24 faces by the iterations, divide by the time and invert the result,
    // which leaves time per face: an iteration of 240 µs gives 240 / 24 = 10 µs. The library
    // calculates in seconds, and its console output shows that as 10u.
    state.counters["us_per_face"] =
        benchmark::Counter(static_cast<double>(kFaces),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GuardianFaceProjected)->Unit(benchmark::kMicrosecond);

void BM_SameQuadsBare(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    // The recorded quads keep pointers to textures that belong to this scene, so it must stay
    // alive for the whole loop although it draws nothing there.
    FaceScene scene;
    const std::vector<VosProjectedQuad> quads = scene.Record();
    state.counters["quads"] = static_cast<double>(quads.size());
    GxGpuDevice* gpu = GxGraphics::Device();
    for (auto _ : state) {
        Frame(state, [&quads, gpu] {
            // Texture and vertex format are set again for each quad, even when unchanged, so the
            // baseline includes these calls and no batching.
            for (const VosProjectedQuad& q : quads) {
                gpu->SetTexture(0, q.m_Texture);
                gpu->SetFVF(kGxFvf3D);
                // A fan of 2 triangles uses the quad's 4 corners. The vertices are read from the
                // caller's memory, so no vertex buffer is needed.
                gpu->DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, q.m_Vertices.data(),
                                     sizeof(GxVertex3D));
            }
        });
    }
    // Kept identical to the formula in BM_GuardianFaceProjected; the two figures can be divided
    // only while both use kFaces and the same flags.
    state.counters["us_per_face"] =
        benchmark::Counter(static_cast<double>(kFaces),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SameQuadsBare)->Unit(benchmark::kMicrosecond);

}  // namespace
