#include "core/frame_render_targets.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/seq_transit.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/byte_order.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/shader_factory.h"
#include "support/core/core_test_fixture.h"
#include "support/foundation/game_folder.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// A 32-bit picture in memory, row by row.
struct Picture {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
    Picture(int32_t w, int32_t h, uint32_t fill)
        : width(w), height(h), bytes(static_cast<size_t>(w * h * 4)) {
        for (int32_t i = 0; i < w * h; ++i) Set(i % w, i / w, fill);
    }
    int32_t Pitch() const { return width * 4; }
    void Set(int32_t x, int32_t y, uint32_t argb) { GxStoreLE<uint32_t>(&bytes[(y * width + x) * 4u], argb); }
    uint32_t Get(int32_t x, int32_t y) const { return GxLoadLE<uint32_t>(&bytes[(y * width + x) * 4u]); }
};

TEST(GxFrameRenderTargetsTest, RuleWipeAlphaFollowsTheRuleAndTheProgress) {
    struct Case {
        uint8_t ruleRed;
        float progress;
        uint32_t alpha;
    };
    const Case kCases[] = {
        {128, 0.0f, 255}, {128, 0.5f, 128},  {128, 0.75f, 1}, {128, 0.8f, 0}, {255, 0.0f, 255},
        {255, 0.5f, 255}, {255, 0.75f, 128}, {255, 1.0f, 0},  // white: opaque until half-way
        {0, 0.25f, 128},  {0, 0.5f, 0},                       // black goes first
        {64, -3.0f, 255}, {64, 7.0f, 0},                      // progress held to 0..1
    };
    const Picture captured(3, 2, 0x12345678);
    for (const Case& c : kCases) {
        Picture rule(3, 2, 0xFF000000u | uint32_t{c.ruleRed} << 16 | 0x00FF);  // only red counts
        Picture target(3, 2, 0xDEADBEEF);
        GxRuleWipePixels(captured.bytes.data(), captured.Pitch(), rule.bytes.data(), rule.Pitch(),
                         target.bytes.data(), target.Pitch(), 3, 2, c.progress);
        EXPECT_EQ(target.Get(2, 1), c.alpha << 24 | 0x345678u) << int{c.ruleRed} << " at " << c.progress;
    }
}

TEST(GxFrameRenderTargetsTest, ThumbnailAveragesEachEightByEightBlock) {
    constexpr int32_t kW = GxFrameRenderTargets::kWidth;
    constexpr int32_t kH = GxFrameRenderTargets::kHeight;
    Picture screen(kW, kH, 0x80102030);  // a uniform screen keeps its colour, with alpha 0xFF
    // One block holding two colours in halves, one holding a single odd pixel.
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) screen.Set(8 + x, y, x < 4 ? 0xFF00FF00 : 0xFF0000FF);
    }
    screen.Set(16 + 3, 8 + 5, 0xFFFFFFFF);
    std::vector<uint32_t> thumb(
        static_cast<size_t>(GxFrameRenderTargets::kThumbnailWidth * GxFrameRenderTargets::kThumbnailHeight));
    GxThumbnailPixels(screen.bytes.data(), screen.Pitch(), thumb.data());
    EXPECT_EQ(thumb[0], 0xFF102030u);
    EXPECT_EQ(thumb.back(), 0xFF102030u);
    EXPECT_EQ(thumb[1], 0xFF007F7Fu);  // 255 * 32 / 64 = 127 (integer division)
    // (63 * 0x10 + 0xFF) / 64 = 19, (63 * 0x20 + 0xFF) / 64 = 35, (63 * 0x30 + 0xFF) / 64 = 51.
    EXPECT_EQ(thumb[GxFrameRenderTargets::kThumbnailWidth + 2], 0xFF132333u);
}

uint32_t RenderTargetsBackBufferPixel(int32_t x, int32_t y) {
    return GxTestBackBufferPixel(x, y) & 0x00FFFFFF;
}

class GxFrameRenderTargetsDeviceTest : public GxGraphicsDeviceFixture {};

TEST_F(GxFrameRenderTargetsDeviceTest, CaptureUsesTheSecondRenderSetAndLeavesTheFramesLists) {
    ASSERT_TRUE(Start());
    GxBareCore t;
    GxFrameRenderTargets targets;
    ASSERT_TRUE(targets.Create(t.core.GetSystemConfigOrDefaults()));
    ASSERT_NE(targets.GetTarget(GxFrameRenderTargets::kFrameBuffer), nullptr);
    EXPECT_EQ(targets.GetThumbnail().GetSize(), 160u * 90u * 4u);
    t.core.SetSceneRender(&targets);

    // The frame's own lists hold this step's entries.
    t.Manager().SubmitDrawAll(0, 0);
    ASSERT_EQ(t.core.GetRenderList(0)->GetEntries().size(), 1u);
    t.core.GetSystemConfig()->m_BackBufferColor = 0xFF204060;
    ASSERT_TRUE(targets.CaptureScene(t.core));
    EXPECT_EQ(t.core.GetCurrentRenderSet(), 0);
    EXPECT_EQ(t.core.GetRenderList(0)->GetEntries().size(), 1u) << "the frame's lists keep their entries";
    t.core.SetCurrentRenderSet(1);
    EXPECT_TRUE(t.core.GetRenderList(0)->GetEntries().empty()) << "the capture's set is emptied after it";
    t.core.SetCurrentRenderSet(0);

    // The scene cleared the captured picture to its colour; the thumbnail shows it.
    GxTexture* transit = targets.GetTarget(GxFrameRenderTargets::kSceneTransit);
    ASSERT_TRUE(transit->TransferRenderTargetToMemory());
    targets.CaptureThumbnail();
    EXPECT_EQ(GxLoadLE<uint32_t>(targets.GetThumbnail().GetData()), 0xFF204060u);

    // The fading picture of a transition: the capture drawn over the screen with the fade's alpha.
    for (int32_t alpha : {0, 255}) {
        GxClearScreen(0xFF000000, 1.0f, 0);
        targets.DrawTransitImage(alpha);
        EXPECT_EQ(RenderTargetsBackBufferPixel(5, 5), alpha == 0 ? 0u : 0x204060u) << alpha;
    }

    // The rule wipe: an empty rule (black) at a quarter leaves every pixel half transparent.
    GxTexture wiped;
    ASSERT_TRUE(wiped.CreateTexture(u"wiped", 1280, 720, GxGpuFormat::A8R8G8B8, 1));
    ASSERT_NE(targets.LoadTransitionRule(nullptr), nullptr);
    targets.ComposeRuleTransition(&wiped, 0.25f);
    EXPECT_EQ(wiped.GetPixel(100, 100), 0x80204060u);
    // A rule smaller than the screen writes nothing.
    targets.GetRuleSurface().CreateScratch(u"small", 64, 64, GxGpuFormat::A8R8G8B8);
    targets.ComposeRuleTransition(&wiped, 1.0f);
    EXPECT_EQ(wiped.GetPixel(100, 100), 0x80204060u);
    wiped.Release();
    t.core.SetSceneRender(nullptr);
}

// The thumbnail of a save is the frame the player saw: a scene changed after
// it (the click's own step) is not drawn again; with no frame shown yet, or
// after a pass that skipped drawing, the scene is drawn anew.
TEST_F(GxFrameRenderTargetsDeviceTest, TheSaveThumbnailIsTheFrameShownNotTheSceneChangedSince) {
    ASSERT_TRUE(Start());
    GxBareCore t;
    ASSERT_TRUE(GxCreateFrameRenderTargets());
    t.core.SetSceneRender(&GxGetFrameRenderTargets());
    const auto thumbnail = [] {
        return GxLoadLE<uint32_t>(GxGetFrameRenderTargets().GetThumbnail().GetData() + (45 * 160 + 80) * 4);
    };
    GxSystemConfig& config = *t.core.GetSystemConfig();

    EXPECT_EQ(GxGetFrameRenderTargets().GetShownFrame(), GxFrameRenderTargets::ShownFrame::None);
    config.m_BackBufferColor = 0xFF204060;
    EXPECT_FALSE(GxGetFrameRenderTargets().CaptureShownThumbnail());
    GxCaptureSaveThumbnail();
    EXPECT_EQ(thumbnail(), 0xFF204060u) << "nothing shown yet: the scene drawn anew";

    t.core.RunFrame();
    ASSERT_EQ(GxGetFrameRenderTargets().GetShownFrame(), GxFrameRenderTargets::ShownFrame::FrameTarget)
        << "a 320 x 180 back buffer";
    config.m_BackBufferColor = 0xFF6080A0;
    GxCaptureSaveThumbnail();
    EXPECT_EQ(thumbnail(), 0xFF204060u) << "the frame shown, not the scene changed since";
    // The transition's target took the shown frame; the frame target is untouched.
    EXPECT_EQ(GxGetFrameRenderTargets().GetTarget(GxFrameRenderTargets::kFrameBuffer)->GetPixel(5, 5),
              0xFF204060u);

    t.core.RunFrame();
    GxCaptureSaveThumbnail();
    EXPECT_EQ(thumbnail(), 0xFF6080A0u) << "the next frame shows the change";

    // Released targets forget the frame they showed.
    GxReleaseFrameRenderTargets();
    EXPECT_EQ(GxGetFrameRenderTargets().GetShownFrame(), GxFrameRenderTargets::ShownFrame::None);
    EXPECT_FALSE(GxGetFrameRenderTargets().CaptureShownThumbnail());
    t.core.SetSceneRender(nullptr);
}

// The frame target's translucent pixels reach the screen over black: the copy
// of the frame shown is that picture, as opaque as the screen showed it.
TEST_F(GxFrameRenderTargetsDeviceTest, TheShownFrameIsCopiedAsTheScreenShowedIt) {
    ASSERT_TRUE(Start());
    GxBareCore t;
    ASSERT_TRUE(GxCreateFrameRenderTargets());
    GxFrameRenderTargets& targets = GxGetFrameRenderTargets();
    t.core.SetSceneRender(&targets);
    t.core.GetSystemConfig()->m_BackBufferColor = 0x80FF8040;
    t.core.RunFrame();
    ASSERT_EQ(targets.GetShownFrame(), GxFrameRenderTargets::ShownFrame::FrameTarget);

    ASSERT_TRUE(targets.CopyShownFrame());
    GxTexture* transit = targets.GetTarget(GxFrameRenderTargets::kSceneTransit);
    ASSERT_TRUE(transit->TransferRenderTargetToMemory());
    // Each colour at half (0x80 / 0xFF) of its value, the alpha opaque: the
    // frame composed over black (BlendingOverBlackInPlaceGivesTheComposedFrame).
    const uint32_t copied = transit->GetPixel(640, 360);
    EXPECT_EQ(copied >> 24, 0xFFu) << std::hex << copied;
    for (const auto& [shift, half] : {std::pair{16, 0x80}, std::pair{8, 0x40}, std::pair{0, 0x20}}) {
        EXPECT_NEAR(static_cast<int>(copied >> shift & 0xFF), half, 1) << std::hex << copied;
    }
    EXPECT_EQ(targets.GetTarget(GxFrameRenderTargets::kFrameBuffer)->GetPixel(640, 360), 0x80FF8040u)
        << "the frame target is left as drawn";
    GxReleaseFrameRenderTargets();
    t.core.SetSceneRender(nullptr);
}

// A fading scene that clears the screen to a colour of its own.
class GxColourScene final : public GxSeqTransitBase {
public:
    GxColourScene(GxTaskBase* parent, const GxWChar* name, uint32_t colour)
        : GxSeqTransitBase(parent, name), m_Colour(colour) {}
    int32_t Draw(int32_t drawParam, int32_t listIndex) override {
        if (drawParam != 0) return GxSeqTransitBase::Draw(drawParam, listIndex);
        GxClearScreen(m_Colour, 1.0f, 0);
        return 0;
    }
    uint32_t m_Colour;
};

// Draws every frame, or leaves the next one undrawn when asked.
class GxSkipOnce final : public GxFrameObserverBase {
public:
    bool SkipsDrawing(const GxCore& /*core*/) const override { return m_Skip; }
    void OnFramePresented(GxCore& /*core*/) override { m_Skip = false; }
    bool m_Skip = false;
};

// A scene change fades from the picture the player saw: the frame shown last
// is copied, not the old scene drawn again as it changed since (the leave
// itself closes dialogs and tips). When no frame shows the scene (the last
// pass skipped drawing, or a device reset made the targets and the back
// buffer anew) the scene is drawn anew.
TEST(GxSceneFadeTest, ASceneChangeFadesFromTheFrameShownElseFromTheSceneDrawnAnew) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Fade\"\nAPP_SAVEDIR=\"Saved\"\n");
    GxCoreJournal journal;
    GxTestScenes scenes(journal);
    GxSkipOnce observer;
    GxStartedCore run(scenes, observer);
    ASSERT_TRUE(run.m_Started);
    GxCore& core = run.m_Core;
    GxTaskManage& manager = *core.GetTaskManage();
    manager.ApplyPendingSequences();
    // The fade's first frame shows the old picture all but whole.
    core.GetSystemConfig()->m_SeqTransitTime = 1'000'000;
    GxTexture* transit = GxGetFrameRenderTargets().GetTarget(GxFrameRenderTargets::kSceneTransit);
    ASSERT_NE(transit, nullptr);

    constexpr uint32_t kShown = 0xFF204060;
    constexpr uint32_t kChanged = 0xFF6080A0;
    const struct {
        const char* lastPass;
        std::function<void()> after;
        bool fromShown;
    } cases[] = {
        {"drawn", [] {}, true},
        {"undrawn",
         [&] {
             observer.m_Skip = true;
             core.RunFrame();
         },
         false},
        {"drawn, then a device reset",
         [] {
             const int32_t mode = GxGraphics::Settings().screenMode;
             ASSERT_TRUE(GxGraphics::ResetDevice(true, mode, mode, nullptr));
         },
         false},
    };
    const GxWChar* const kFrom[] = {u"SeqFrom0", u"SeqFrom1", u"SeqFrom2"};
    const GxWChar* const kTo[] = {u"SeqTo0", u"SeqTo1", u"SeqTo2"};
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].lastPass);
        auto* from = new GxColourScene(manager.GetRootTask(), kFrom[n], kShown);
        auto* to = new GxColourScene(manager.GetRootTask(), kTo[n], 0xFF0000FF);
        ASSERT_TRUE(manager.ChangeSequence(0, from, 0, 0));
        manager.ApplyPendingSequences();
        from->EndTransit();  // shown whole at once
        core.RunFrame();
        ASSERT_EQ(GxGetFrameRenderTargets().GetShownFrame(), GxFrameRenderTargets::ShownFrame::BackBuffer)
            << "a window of the logical size is drawn straight onto";
        ASSERT_EQ(RenderTargetsBackBufferPixel(640, 360), kShown & 0xFFFFFF);
        cases[n].after();
        from->m_Colour = kChanged;

        ASSERT_TRUE(manager.ChangeSequence(0, to, 0, 0));
        manager.ApplyPendingSequences();
        ASSERT_TRUE(to->IsTransiting());
        ASSERT_TRUE(transit->TransferRenderTargetToMemory());
        const uint32_t expected = cases[n].fromShown ? kShown : kChanged;
        EXPECT_EQ(transit->GetPixel(640, 360), expected) << std::hex << transit->GetPixel(640, 360);
        core.RunFrame();
        const uint32_t first = RenderTargetsBackBufferPixel(640, 360);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>(first >> shift & 0xFF), static_cast<int>(expected >> shift & 0xFF),
                        1)
                << "the fade's first frame " << std::hex << first;
        }
    }
}

// Cells of colours with every kind of alpha, drawn as they are (blend mode 1)
// into the bound target after clearing it to transparent black.
constexpr uint32_t kCellColours[] = {0x00FFFFFF, 0x01FFFFFF, 0x40FFFFFF, 0x7F123456, 0x80FF8000,
                                     0xC0123456, 0xFE80FF40, 0xFFFFFFFF, 0x80000000, 0x00123456};
constexpr float kCellWidth = 32.0f;

void DrawCells() {
    GxClearScreen(0x00000000, 1.0f, 0);
    float left = 0.0f;
    for (uint32_t colour : kCellColours) {
        const uint32_t corners[5] = {colour, colour, colour, colour, colour};
        GxGraphics::FillRect(GxFRect{left, 0.0f, left + kCellWidth, 180.0f}, corners, nullptr, 1);
        left += kCellWidth;
    }
}

TEST_F(GxFrameRenderTargetsDeviceTest, BlendingOverBlackInPlaceGivesTheComposedFrame) {
    ASSERT_TRUE(Start());
    GxBareCore t;
    GxFrameRenderTargets targets;
    ASSERT_TRUE(targets.Create(t.core.GetSystemConfigOrDefaults()));
    GxTexture* frame = targets.GetTarget(GxFrameRenderTargets::kFrameBuffer);
    ASSERT_NE(frame, nullptr);

    // The frame target composed onto the black back buffer, texel for texel.
    ASSERT_TRUE(GxGraphics::PushRenderTarget(0, frame, nullptr, nullptr));
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::ResetRenderState();
    DrawCells();
    GxGraphics::EndScene();
    GxGraphics::PopRenderTarget(0);
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxClearScreen(0xFF000000, 1.0f, 0);
    GxGraphics::ResetRenderState();
    GxDrawTargetQuad(frame, 0.0f, 0.0f, 1280.0f, 720.0f);
    GxGraphics::EndScene();
    const std::vector<uint32_t> composed = ReadBackBuffer();

    // The same cells drawn straight into the back buffer, then blended in place.
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::ResetRenderState();
    DrawCells();
    GxBlendOverBlackInPlace(320.0f, 180.0f);
    GxGraphics::EndScene();
    const std::vector<uint32_t> inPlace = ReadBackBuffer();

    ASSERT_EQ(composed.size(), 320u * 180u);
    ASSERT_EQ(inPlace.size(), composed.size());
    for (size_t cell = 0; cell < std::size(kCellColours); ++cell) {
        const size_t at = 90 * 320 + cell * 32 + 16;
        EXPECT_EQ(inPlace[at], composed[at]) << std::hex << kCellColours[cell];
    }
    EXPECT_EQ(inPlace, composed);
    // The blend really happened: half alpha halves the colour and the alpha is opaque.
    EXPECT_EQ(composed[90 * 320 + 4 * 32 + 16] & 0xFF000000u, 0xFF000000u);
    EXPECT_NEAR(static_cast<int>(composed[90 * 320 + 4 * 32 + 16] >> 16 & 0xFF), 0x80, 1);
    EXPECT_EQ(composed[90 * 320 + 16], 0xFF000000u) << "a transparent pixel composes to black";
}

TEST_F(GxFrameRenderTargetsDeviceTest, MissingTargetsAreNeverTouched) {
    ASSERT_TRUE(Start());
    GxBareCore t;
    GxFrameRenderTargets targets;  // never created
    EXPECT_EQ(targets.GetTarget(GxFrameRenderTargets::kFrameBuffer), nullptr);
    EXPECT_FALSE(targets.CaptureScene(t.core));
    EXPECT_EQ(GxGraphics::GetRenderTargetStackDepth(0), 0u);
    targets.CaptureThumbnail();
    GxTexture target;
    ASSERT_TRUE(target.CreateTexture(u"target", 1280, 720, GxGpuFormat::A8R8G8B8, 1));
    target.Fill(0xFF010203);
    targets.ComposeRuleTransition(&target, 0.5f);
    EXPECT_EQ(target.GetPixel(5, 5), 0xFF010203u);
    target.Release();

    // Made twice: the first set is released before the second is made.
    ASSERT_TRUE(targets.Create(t.core.GetSystemConfigOrDefaults()));
    const size_t resources = GxGetD3DResourceManage().GetCount();
    ASSERT_TRUE(targets.Create(t.core.GetSystemConfigOrDefaults()));
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), resources);
    targets.Release();
    EXPECT_EQ(targets.GetTarget(GxFrameRenderTargets::kSceneTransit), nullptr);
    EXPECT_EQ(targets.GetThumbnail().GetSize(), 0u);
}

TEST_F(GxFrameRenderTargetsDeviceTest, FullScreenComposesTheFrameBetweenBlackBorders) {
    ASSERT_TRUE(Start());
    GxBareCore t;
    t.core.GetSystemConfig()->m_BackBufferColor = 0xFF208040;
    t.core.CreateUserConfig()->m_ScreenMode = 1;
    ASSERT_TRUE(GxCreateFrameRenderTargets());
    t.core.SetSceneRender(&GxGetFrameRenderTargets());
    // The 320x180 back buffer holds the picture at a fifth of its size, 32 and
    // 18 pixels in from its top-left corner.
    GxGraphicsState& s = GxGraphics::State();
    s.viewScaleX = s.viewScaleY = 0.2f;
    s.viewOffsetX = 32.0f;
    s.viewOffsetY = 18.0f;
    t.core.RunFrame();
    EXPECT_EQ(RenderTargetsBackBufferPixel(160, 90), 0x208040u);
    EXPECT_EQ(RenderTargetsBackBufferPixel(33, 19), 0x208040u);
    EXPECT_EQ(RenderTargetsBackBufferPixel(30, 90), 0u) << "the left border";
    EXPECT_EQ(RenderTargetsBackBufferPixel(160, 16), 0u) << "the top border";
    EXPECT_EQ(RenderTargetsBackBufferPixel(290, 164), 0u) << "the bottom-right border";

    // With the screen filter the picture is resampled bicubically: a uniform
    // picture stays uniform, the borders stay black.
    GxTestGameFolder game;
    game.Write("models/shaders/pe_bicubic.fx", "// the engine's own bicubic resampler\n");
    game.Write("models/shaders/pe_monocolor.fx", "// the engine's own mono-colour effect\n");
    GxShaderInit();
    GxCreatePostEffects();
    ASSERT_NE(GxGetFrameRenderTargets().GetBicubic(), nullptr);
    t.core.GetUserConfig()->m_ScreenFilter = 1;
    t.core.GetSystemConfig()->m_BackBufferColor = 0xFF6040A0;
    t.core.RunFrame();
    EXPECT_EQ(RenderTargetsBackBufferPixel(160, 90), 0x6040A0u);
    EXPECT_EQ(RenderTargetsBackBufferPixel(40, 30), 0x6040A0u);
    EXPECT_EQ(RenderTargetsBackBufferPixel(30, 90), 0u) << "the left border";
    EXPECT_EQ(RenderTargetsBackBufferPixel(160, 16), 0u) << "the top border";
    // The filter holds nothing past its frame: the device resets (as when
    // leaving full screen) and the next frame shows again.
    EXPECT_TRUE(GxGraphics::ResetDevice(true, SCRMODE_WINDOW, SCRMODE_WINDOW, nullptr));
    t.core.GetSystemConfig()->m_BackBufferColor = 0xFF40A060;
    t.core.RunFrame();
    EXPECT_EQ(RenderTargetsBackBufferPixel(160, 90), 0x40A060u);
    GxReleasePostEffects();
    GxShaderTerm();

    // Without its frame target the frame goes straight onto the back buffer.
    GxReleaseFrameRenderTargets();
    t.core.GetSystemConfig()->m_BackBufferColor = 0xFF4060A0;
    t.core.RunFrame();
    EXPECT_EQ(RenderTargetsBackBufferPixel(5, 5), 0x4060A0u);
    t.core.SetSceneRender(nullptr);
}

}  // namespace
