// The drawn card actor: face and back by readback under the battle camera,
// the acted and sealed shades, the flash and highlights as recorded quads,
// the hit test, the hit shake, and pictures that are missing or still loading.
#include "game/battlescene/vos_battle_card_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_image_set.h"
#include "core/anim2d_service.h"
#include "core/frame_render_targets.h"
#include "core/image_set_pool.h"
#include "core/shared_asset.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_card_motion.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/headless_window.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

constexpr int64_t kViewFrameUs = 16667;
constexpr uint32_t kClear = 0xFF000000;
constexpr uint32_t kViewWhite = 0xFFFFFFFF;
// Colours are packed as ARGB. Yellow has full red and green, so both an untinted back and one
// tinted red can be told from the white face.
constexpr uint32_t kBackYellow = 0xFFFFFF00;

// Installs the drawn actor before the battle of the fixture builds its cards.
struct VosInstallCardView {
    // This is the fixture's first base class, so it is constructed before the battle base and
    // destroyed after it; the creator is in place for the whole life of the battle.
    VosInstallCardView() { m_Previous = VosSetBattleCardCreator(&VosCreateBattleCardView); }
    ~VosInstallCardView() { VosSetBattleCardCreator(m_Previous); }
    VosBattleCardCreateFunc m_Previous = nullptr;
};

// The battle with drawn cards, the device (320 x 180), the battle camera at
// its defaults, and the battle's picture scope with two workers; card
// pictures are white, the back yellow.
class VosBattleCardViewTest : public VosInstallCardView, public VosBattleTestBase {
protected:
    // The order matters: the device has to exist before the back texture is created, the picture
    // files before they are read, and the scope before the battle's cards ask it for anything.
    void SetUp() override {
        m_Window = GxTestStartGraphicsDevice(320, 180);
        ASSERT_NE(m_Window, nullptr);
        Png("cg/card/white.png", 268, 370, kViewWhite);
        Png("cg/card/card_high.png", 268, 370, kViewWhite);
        Png("cg/card/card_back.png", 268, 370, kBackYellow);
        ASSERT_TRUE(m_Back.CreateFromFile(u"cg/card/card_back.png", GxGpuFormat::A8R8G8B8, 1, 0, true));
        VosSetCardBackTexture(&m_Back);
        m_Assets = m_World.core.CreateSharedAssetManage();
        m_Assets->CreateScope(kVosBattleAssetScope);
        m_Assets->GetJobManage().CreateThread(2, false);
        // The four cards used here share one picture, set before the decks are built, so each face
        // reads back as plain white.
        for (int32_t id : {kLeaderCard, kGuardianCard, kSpellCard, kTrapCard})
            m_Tables->m_Card.GetRecord(id)->CardImage = u"white";
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Battle->SetStaging(&m_OnScreen);
        m_Camera = new VosTaskBattleCamera(m_World.root);
        // One update by hand gives the camera its matrices; the drawing, the hit test and Screen
        // read them from the device.
        m_Camera->Update(0, kViewFrameUs);
    }
    // Borrowed pointers go first: the sink, in case a test stopped early, and the card back before
    // its texture is released. Assets and textures are let go before the device ends, and the
    // settings return to defaults for the next test.
    void TearDown() override {
        VosSetProjectedQuadSink(nullptr);
        VosSetCardBackTexture(nullptr);
        m_Assets->Flush();
        m_Back.Release();
        GxGetTextureFactory().Clear();
        GxGraphics::Term();
        GxGraphics::Settings() = GxGraphicsSettings{};
    }
    void Png(const char* path, uint32_t w, uint32_t h, uint32_t argb) {
        m_Game.Write(path, "");
        const std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb);
        // A failed ASSERT in a helper leaves the helper only, so SetUp would carry on after it.
        ASSERT_EQ(GxSavePngFile(GxUtf8ToWide(path), w, h, pixels.data()), 1);
    }
    // The requests made, their loads finished and taken over.
    void Settle() {
        // The wait has to come first: UpdateAssets takes over finished loads, and one still
        // running would be left for a later call.
        m_Assets->GetJobManage().WaitAllJobs();
        m_Assets->UpdateAssets();
    }
    // A card of the side, entered (its pictures requested and loaded) and
    // lying at the camera's look-at point, half size.
    VosTaskBattleCardView* Card(int32_t side, int32_t cardId) {
        // The cast holds because VosInstallCardView made the battle build its cards through
        // VosCreateBattleCardView.
        auto* card = static_cast<VosTaskBattleCardView*>(m_Battle->GetDeckCardTask(side, 29));
        // The card is set before OnSequenceEnter, which reads the image path from it.
        card->m_pCardParam = side == 0 ? Pool().CreateCard_PlayerDeck(cardId, 0, 1, false)
                                       : Pool().CreateCard_EnemyDeck(cardId, 1, false);
        card->OnSequenceEnter(0);
        Settle();
        card->SetPos(GxVector3(100, 0, 100));
        card->SetScale(GxVector3(0.5f, 0.5f, 0.5f));
        // Entering reset the world matrix to the identity; this step brings the position and scale
        // just set into it.
        card->UpdateStep(0);
        return card;
    }
    // The card drawn alone over black; the pixel at its centre.
    uint32_t CentrePixel(VosTaskBattleCardView* card) {
        // The clear has a scene of its own because Draw opens and closes another. Depth is cleared
        // to 1, the far end, so the card passes the less-or-equal test.
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxClearScreen(kClear, 1.0f, 0);
        EXPECT_TRUE(GxGraphics::EndScene());
        card->Draw(0, 0);
        GxGpuRef<GxGpuSurface> back;
        GxGetDefaultSwapChain().GetD3DSwapChain()->GetBackBuffer(0, GxGpuBackBufferType::Mono, back.Out());
        const std::vector<uint32_t> pixels = GxGpuReadPixels32(*GxGraphics::Device(), back.Get());
        const GxVector2 c = Screen(card);
        // Rows lie one after another, 320 pixels each, the width of the device; the fractions of
        // the screen position are cut off.
        return pixels[static_cast<size_t>(c.y) * 320 + static_cast<size_t>(c.x)];
    }
    // Where the card's origin lies on the screen.
    static GxVector2 Screen(const VosTaskBattleCard* card) {
        GxVector3 p;
        // Two transforms, local to world and world to screen. The result depends on the camera at
        // the time of the call, so it has to be taken again after the camera moves.
        GxVector3(0, 0, 0).TransformCoord(p, card->m_WorldMatrix);
        GxVector3 s;
        p.TransformCoord(s, GxGraphics::GetCamera().GetWorldToScreenMatrix());
        return GxVector2(s.x, s.y);
    }
    // The quads one draw of the card sends.
    std::vector<VosProjectedQuad> Record(VosTaskBattleCardView* card) {
        std::vector<VosProjectedQuad> quads;
        VosSetProjectedQuadSink([&quads](const VosProjectedQuad& q) { quads.push_back(q); });
        card->Draw(0, 0);
        // The sink holds a reference to the local vector, so it is removed before the function
        // returns; a later draw would otherwise write to a dead object.
        VosSetProjectedQuadSink(nullptr);
        return quads;
    }

    GxTestGameFolder m_Game;
    std::unique_ptr<GxGpuHeadlessWindow> m_Window;
    GxTexture m_Back;
    GxSharedAssetManage* m_Assets = nullptr;
    VosTaskBattleCamera* m_Camera = nullptr;
    GxTestLogCapture m_Log;
    VosBattleCardStaging m_OnScreen;
};

// Draws each case alone and compares the centre pixel, allowing 1 per channel for rounding.
TEST_F(VosBattleCardViewTest, FaceBackSealedTrapAndActedGuardianByReadback) {
    struct Case {
        const char* what;
        int32_t side;
        int32_t cardId;
        GxVector3 rot;
        int32_t state;
        bool closeUp;
        bool sealed;
        int32_t actionState;
        uint32_t expected;
    };
    // The expected shades follow from the drawing code: yellow FFFF00 times the tint (0.8, 0, 0)
    // is CC0000, and white times 0.6 is 999999. Close-up and action state 1 both leave the
    // guardian white.
    const Case cases[] = {
        {"face up", 0, kSpellCard, GxVector3(), kVosDisplayDeck, false, false, 0, kViewWhite},
        {"turned over", 0, kSpellCard, GxVector3(0, 0, 180), kVosDisplayDeck, false, false, 0, kBackYellow},
        {"set trap, face down", 0, kTrapCard, GxVector3(180, 180, 0), kVosDisplaySetTrap, false, false, 0,
         kBackYellow},
        {"sealed trap, face down", 0, kTrapCard, GxVector3(180, 180, 0), kVosDisplaySetTrap, false, true, 0,
         0xFFCC0000},
        {"acted guardian on the board", 0, kGuardianCard, GxVector3(), kVosDisplayField, false, false, 2,
         0xFF999999},
        {"acted guardian in close-up", 0, kGuardianCard, GxVector3(), kVosDisplayField, true, false, 2,
         kViewWhite},
        {"enemy guardian that has moved", 1, kGuardianCard, GxVector3(), kVosDisplayField, false, false, 1,
         kViewWhite},
    };
    for (const Case& c : cases) {
        // Every case of a side reuses the same actor, but Card gives it a new card param, so a
        // seal or action state does not carry over.
        VosTaskBattleCardView* card = Card(c.side, c.cardId);
        card->SetRot(c.rot);
        card->m_DisplayState = c.state;
        card->m_IsCloseUp = c.closeUp;
        card->m_pCardParam->m_ActionState = c.actionState;
        if (c.sealed) card->m_pCardParam->SetCondition(1.0f, kVosCondSealTrap, 2);
        // The rotation was set after Card built the matrix, so a second step is needed before
        // drawing.
        card->UpdateStep(0);
        EXPECT_TRUE(GxGpuColorNear(CentrePixel(card), c.expected, 1)) << c.what;
    }
}

// Cleared as the engine clears a frame, an unchanged card is not presented again.
TEST_F(VosBattleCardViewTest, AStillCardPresentsNothingOnItsSecondFrame) {
    // Both highlights are off, and the drawing uses the frame counter for their pulse alone, so
    // nothing in the picture changes from frame to frame.
    VosTaskBattleCardView* card = Card(0, kGuardianCard);
    EXPECT_TRUE(GxTestThirdStillFrameIsSkipped([card] {
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxClearScreen(kClear, 1.0f, 0);
        ASSERT_TRUE(GxGraphics::EndScene());
        card->Draw(0, 0);
        GxGraphics::Present(nullptr, nullptr, nullptr);
    }));
}

TEST_F(VosBattleCardViewTest, TheFlashFadesWithinItsPeriodAndAZeroPeriodEndsIt) {
    VosTaskBattleCardView* card = Card(0, kGuardianCard);
    card->StartHitReaction();
    // All bits set, so the first comparison cannot fail.
    uint32_t previous = 0xFFFFFFFF;
    for (int32_t frame = 1; frame <= 13; ++frame) {
        card->Update(0, kViewFrameUs);
        // Recording draws the card, and drawing is what fades the stored colour. One Record for
        // each Update keeps the fade in step with the frames.
        const std::vector<VosProjectedQuad> quads = Record(card);
        ASSERT_GE(quads.size(), 1u);
        // The first quad is the face, the one that carries the flash in its specular colour; the
        // back is sent with 0.
        const uint32_t specular = quads[0].m_Vertices[0].specular;
        EXPECT_LE(specular & 0xFF, previous & 0xFF) << frame;
        previous = specular;
        // The flash is still on after frame 12 and off after frame 13.
        EXPECT_EQ(card->m_IsFlashing, frame < 13) << frame;
    }
    EXPECT_EQ(previous, 0u);
    // The stored colour itself has to be zero, not merely small enough to round to 0 when packed.
    const GxFColor after = card->m_FlashColor;
    EXPECT_EQ(after.r + after.g + after.b + after.a, 0.0f);

    // A period of 0 ends the flash at its first step; the drawing divides by nothing.
    card->m_IsFlashing = true;
    card->m_FlashCount = 3;
    card->m_FlashTimeLeft = 10;
    card->m_FlashPeriod = 0;
    // White again, so that a specular of 0 below cannot be left over from the fade above.
    card->m_FlashColor = GxFColor(1, 1, 1, 1);
    card->Update(0, kViewFrameUs);
    EXPECT_FALSE(card->m_IsFlashing);
    EXPECT_EQ(Record(card)[0].m_Vertices[0].specular, 0u);
}

TEST_F(VosBattleCardViewTest, TheHitShakeDiesDownStepByStep) {
    VosTaskBattleCardView* card = Card(0, kGuardianCard);
    card->StartHitReaction();
    // Offsets in x and y after each of the first four steps; the sign of x changes while y stays
    // positive.
    const float expected[4][2] = {{18, 18}, {6, 6}, {-10, 10}, {-13, 13}};
    for (const auto& e : expected) {
        card->UpdateStep(16);
        EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos.x, e[0]);
        EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos.y, e[1]);
    }
    // Steps 4 to 88 are 85 more, which with the first four makes 89. The card still shakes then,
    // and the 90th step ends it and clears the offset.
    for (int32_t step = 4; step < 89; ++step) card->UpdateStep(16);
    EXPECT_TRUE(card->m_IsShaking);
    card->UpdateStep(16);
    EXPECT_FALSE(card->m_IsShaking);
    EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos, GxVector3());
    // The shake is not part of the world matrix.
    EXPECT_FLOAT_EQ(card->m_WorldMatrix.m41, 100.0f);
    // The card was placed at height 0, yet its matrix holds 0.5; the hit test below aims at that
    // height.
    EXPECT_FLOAT_EQ(card->m_WorldMatrix.m42, 0.5f);
}

TEST_F(VosBattleCardViewTest, HighlightsPulseOverNinetyFrames) {
    VosTaskBattleCardView* card = Card(0, kGuardianCard);
    card->m_IsTargetHighlight = true;
    card->m_IsHoverHighlight = true;
    EXPECT_EQ(card->GetNextWake(0), kGxTaskWakeEveryFrame);
    struct Case {
        int32_t frame;
        uint32_t hoverAlpha;
        uint32_t targetAlpha;
    };
    // Frame 45 is the peak: 255 for the target and 0.7 x 255 = 178.5 for the hover. Frame 15 is at
    // half of it, 127.5 and 89.25, hence the tolerance of 1.
    for (const Case& c : {Case{0, 0, 0}, Case{45, 178, 255}, Case{90, 0, 0}, Case{15, 89, 127}}) {
        // Set directly; Record draws without an update, so the counter stays where the case puts
        // it.
        card->m_FrameCount = c.frame;
        const std::vector<VosProjectedQuad> quads = Record(card);
        // Face, back, then the additive hover and the blended target highlight.
        ASSERT_EQ(quads.size(), 4u) << c.frame;
        EXPECT_EQ(quads[2].m_BlendMode, 3u);
        EXPECT_EQ(quads[3].m_BlendMode, 2u);
        EXPECT_NEAR(quads[2].m_Vertices[0].diffuse >> 24, c.hoverAlpha, 1) << c.frame;
        EXPECT_NEAR(quads[3].m_Vertices[0].diffuse >> 24, c.targetAlpha, 1) << c.frame;
    }
    // The highlight quad is the picture's size plus its frame: 268 x 370 at half scale.
    const std::vector<VosProjectedQuad> quads = Record(card);
    // Vertices 0 and 2 lie on opposite sides in x, so their difference is the full width.
    EXPECT_NEAR(std::fabs(quads[3].m_Vertices[2].x - quads[3].m_Vertices[0].x), 134.0f, 1e-3);
    card->m_IsTargetHighlight = card->m_IsHoverHighlight = false;
    EXPECT_EQ(Record(card).size(), 2u);
}

TEST_F(VosBattleCardViewTest, TheHitTestMeetsOnlyTheQuadSeenFromTheCamera) {
    VosTaskBattleCardView* card = Card(0, kGuardianCard);
    const GxVector2 centre = Screen(card);
    // A value no hit can give, so a write to it shows.
    float distance = -7.0f;
    EXPECT_TRUE(card->HitTestScreenPoint(centre.x, centre.y, &distance));
    GxVector3 eye = GxGraphics::GetCamera().GetEye();
    GxVector3 toCard;
    GxVector3(100, 0.5f, 100).Sub(toCard, eye);
    EXPECT_GT(distance, 0.0f);
    // The distance runs from the near point, which lies in front of the eye, so it is shorter than
    // the way from the eye to the card.
    EXPECT_LT(distance, toCard.Length());
    EXPECT_TRUE(card->HitTestScreenPoint(centre.x, centre.y, nullptr));

    struct Case {
        const char* what;
        void (*set)(VosTaskBattleCardView*);
    };
    // The order of the cases matters: the pose is reset before each one but the camera is not, so
    // the two that change the camera come last.
    const Case misses[] = {
        {"outside the quad", [](VosTaskBattleCardView* c) { c->SetPos(GxVector3(300, 0, 100)); }},
        {"squashed to nothing", [](VosTaskBattleCardView* c) { c->SetScale(GxVector3()); }},
        {"edge-on", [](VosTaskBattleCardView* c) { c->SetRot(GxVector3(0, 0, 90)); }},
        // Upright, facing the ray that an identity in place of the inverse
        // would give from (100, 10): that ray would meet it.
        {"through a camera without an inverse",
         [](VosTaskBattleCardView* c) {
             c->SetRot(GxVector3(90, 0, 0));
             GxMatrix flat;
             // An all-zero projection has no inverse, so the hit test has to give up before it
             // builds a ray.
             flat.SetZero();
             GxGraphics::GetCamera().SetProjectionMatrix(flat);
             GxGraphics::GetCamera().Update();
         }},
    };
    // Seen edge-on: the quad turned to stand in the plane of the pointer's ray.
    for (const Case& m : misses) {
        card->SetPos(GxVector3(100, 0, 100));
        card->SetScale(GxVector3(0.5f, 0.5f, 0.5f));
        card->SetRot(GxVector3());
        m.set(card);
        card->UpdateStep(0);
        if (std::string(m.what) == "edge-on") {
            GxCamera& camera = GxGraphics::GetCamera();
            // The card stands in the plane x = 100. With eye and target both at x = 100, the ray
            // through the centre runs within that plane and meets no area.
            camera.LookAt(GxVector3(100, 600, 100.5f), GxVector3(100, 0.5f, 100), GxVector3(0, 0, -1));
        }
        const bool singular = std::string(m.what).find("inverse") != std::string::npos;
        const GxVector2 at = singular ? GxVector2(100, 10) : centre;
        distance = -7.0f;
        EXPECT_FALSE(card->HitTestScreenPoint(at.x, at.y, &distance)) << m.what;
        // The marker has to survive, as a miss must not write the distance.
        EXPECT_EQ(distance, -7.0f) << m.what;
    }
}

TEST_F(VosBattleCardViewTest, MissingPicturesDrawNothingAndAreReportedOnce) {
    // Changed before Card, which requests the picture as the actor enters.
    m_Tables->m_Card.GetRecord(kSpellCard)->CardImage = u"missing";
    VosTaskBattleCardView* card = Card(0, kSpellCard);
    // The asset exists even though its file does not; it becomes ready without a picture, and that
    // is what the drawing has to cope with.
    ASSERT_NE(card->FindCardImage(), nullptr);
    card->StartHandMotion(0, 0);
    for (int32_t frame = 0; frame < 40; ++frame) {
        card->Update(0, kViewFrameUs);
        // Without the image neither face nor back is sent, while the motion to the hand goes on
        // and ends at its slot.
        EXPECT_TRUE(Record(card).empty());
    }
    EXPECT_EQ(card->GetPos(), VosCalcHandSlotPos(0, 0));
    size_t reports = 0;
    for (const GxWString& line : m_Log.Errors())
        if (line.find(u"cg/card/missing.png") != GxWString::npos) ++reports;
    // Forty frames of drawing add no further reports, since looking up an asset does not load it
    // again.
    EXPECT_EQ(reports, 1u);

    // A picture still loading draws nothing, then draws once it is ready.
    m_Tables->m_Card.GetRecord(kSpellCard)->CardImage = u"white";
    // Emptying the scope makes the next request start from nothing, whatever the battle loaded
    // earlier.
    m_Assets->GetScope(kVosBattleAssetScope)->ReleaseAllTextures();
    card->PreloadCardImage();
    // Settle has not run since the request, so the load has not been taken over yet.
    EXPECT_TRUE(Record(card).empty());
    Settle();
    EXPECT_EQ(Record(card).size(), 2u);
    // An actor without a card requests nothing.
    card->Reset();
    EXPECT_FALSE(card->PreloadCardImage());
    EXPECT_EQ(card->FindCardImage(), nullptr);
}

// The icons a face prints, on one texture: an element's mana icon (both
// sizes) and the level icon; while the object lives.
class VosFaceIcons {
public:
    // Puts the icon service and a hand-made image set in place. The three icons are 20 pixels wide
    // and lie side by side at x = 0, 20 and 40 of the one texture.
    VosFaceIcons() {
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_Texture.CreateTexture(u"icons", 128, 16, GxGpuFormat::A8R8G8B8, 1);
        m_Set.m_CrammedImages.resize(1);
        m_Set.m_CrammedImages[0].m_Texture = &m_Texture;
        const char16_t* names[] = {u"mana_fire", u"mana_fire_s", u"icon_cardlv"};
        for (size_t i = 0; i < std::size(names); ++i) {
            GxNcOriginImage image;
            image.m_FileName = GxWString(names[i]) + u".png";
            GxNcImagePattern p;
            p.m_Width = p.m_CrammedWidth = 20;
            p.m_Height = p.m_CrammedHeight = 16;
            p.m_CrammedLeft = static_cast<int32_t>(i) * 20;
            p.m_CrammedImageIndex = 0;
            image.m_Patterns.push_back(p);
            m_Set.m_OriginImages.push_back(image);
        }
        // Binding and indexing come after the loop, when all images and patterns are in the set.
        m_Set.BindPatterns();
        GxIconPoolBuildIndex(&m_Set);
    }
    // Undoes the set-up: the index forgets the set before the set dies, and the set's borrowed
    // texture pointer is cleared before the texture is released.
    ~VosFaceIcons() {
        GxIconPoolForgetSet(&m_Set);
        m_Set.m_CrammedImages[0].m_Texture = nullptr;
        m_Texture.Release();
        GxSetAnim2DService(m_PreviousService);
    }
    // The quads drawn with the icons' texture.
    int Count(const std::vector<VosProjectedQuad>& quads) {
        int n = 0;
        // Compares the device texture, so the card's face and back, which use other textures, are
        // not counted.
        for (const VosProjectedQuad& q : quads) n += q.m_Texture == m_Texture.GetD3DTexture() ? 1 : 0;
        return n;
    }

private:
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    GxTexture m_Texture;
    GxNcCrammedImageSet m_Set;
};

TEST_F(VosBattleCardViewTest, PrintedDetailsFollowWhereTheCardLies) {
    // Has to exist before the first Record and until the last, as the printed details take their
    // icons from it.
    VosFaceIcons icons;
    DBVosCardRow& row = *m_Tables->m_Card.GetRecord(kGuardianCard);
    row.ELM[0] = row.ELM[1] = 1;
    VosTaskBattleCardView* card = Card(0, kGuardianCard);
    enum Shows { kNothing, kElementOnly, kFullFace };
    struct Case {
        const char* what;
        int32_t state;
        bool closeUp;
        bool trashTop;
        Shows shows;
    };
    const Case cases[] = {
        {"on the field", kVosDisplayField, false, false, kElementOnly},
        {"on the field in close-up", kVosDisplayField, true, false, kFullFace},
        {"in the hand", kVosDisplayHand, false, false, kFullFace},
        {"top of the trash", kVosDisplayTrash, false, true, kFullFace},
        {"below the trash top", kVosDisplayTrash, false, false, kNothing},
        {"below the trash top, shown", kVosDisplayTrash, true, false, kNothing},
        {"set as a trap", kVosDisplaySetTrap, false, false, kNothing},
        {"in the deck", kVosDisplayDeck, false, false, kNothing},
    };
    for (const Case& c : cases) {
        // All three fields are written for each case, since the same actor is used throughout.
        card->m_DisplayState = c.state;
        card->m_IsCloseUp = c.closeUp;
        card->m_IsTrashTop = c.trashTop;
        const int n = icons.Count(Record(card));
        switch (c.shows) {
            case kNothing:
                EXPECT_EQ(n, 0) << c.what;
                break;
            case kElementOnly:
                EXPECT_EQ(n, 1) << c.what;  // one element: one mana icon
                break;
            case kFullFace:
                // A lower bound only: how many icons the full face prints beyond these is left
                // open.
                EXPECT_GE(n, 2) << c.what;  // the level icon and more
                break;
        }
    }
}

}  // namespace
