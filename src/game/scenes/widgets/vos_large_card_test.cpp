// The large card: the first inspected card of the registered widgets shown,
// its picture fading in from the card-image scope, kept between two copies of
// a card and let go 46 frames after the pointer left (slept or run), no request once the
// scope holds seven pictures, the leader's title text, the back with nothing
// to show, and the last card kept with the auto-inspection off.
#include "game/scenes/widgets/vos_large_card.h"

#include <gtest/gtest.h>

#include "core/shared_asset.h"
#include "game/scenes/vos_core.h"
#include "graphics/texture_factory.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

constexpr uint32_t kWolfFace = 0xFFC08040u;
constexpr uint32_t kBoltFace = 0xFF4080C0u;
constexpr uint32_t kCardBack = 0xFF20A020u;

class VosLargeCardTest : public VosWidgetTest {
protected:
    void SetUp() override {
        VosWidgetTest::SetUp();
        m_Assets = m_World.core.CreateSharedAssetManage();
        m_Scope = m_Assets->CreateScope(GxSharedAssetManage::kScopeScene);
        m_Tables->m_Card.GetRecord(1)->CardImage = u"wolf";
        m_Tables->m_Card.GetRecord(2)->CardImage = u"bolt";
        WriteImage(u"cg/card/wolf.png", kWolfFace);
        WriteImage(u"cg/card/bolt.png", kBoltFace);
        WriteImage(u"cg/card/card_back.png", kCardBack);
        // The card widgets sit in a list made before the large card, as in the
        // scenes' layouts, so they update before it each frame.
        m_Grid = new GxFakeWidget(m_Scene, nullptr, u"grid", 0);
        m_Large = new VosTaskUILargeCard(m_Scene, u"ignored", u"vos_large_card", 5);
        m_Large->SetPos(GxVector3(150, 0, 0));
        m_World.MakeCurrent(0, m_Scene);
    }
    void TearDown() override {
        VosCore::SetInstance(nullptr);
        m_World.core.DeleteTaskManage();
        m_Assets->Flush();
        VosWidgetTest::TearDown();
    }
    // A solid 268 x 370 picture, as card pictures are.
    void WriteImage(const char16_t* path, uint32_t colour) {
        std::vector<uint32_t> pixels(268 * 370, colour);
        m_Game->Write(GxWideToUtf8(path), "");
        ASSERT_EQ(GxSavePngFile(m_Game->Path(path), 268, 370, pixels.data()), 1);
    }
    // The picture loaded by another holder already, so the scope's asset is
    // ready at once, with no worker.
    void Preload(const GxWString& path) {
        ASSERT_NE(GxGetTextureFactory().Create(path, GXTEX_FILE, 0, 0, 1, GxGpuFormat::Unknown, 1, true),
                  nullptr);
    }
    // A mini card of the pool card at (x, 0), registered with the large card.
    VosTaskUIMiniCardBase* Mini(VosCardParam* card, float x) {
        VosTaskUIMiniCardBase* mini = VosCreateMiniCardIs(m_Grid, u"vos_mini_card", m_Minis++);
        mini->SetPos(GxVector3(x, 0, 0));
        mini->SetCard(card);
        m_Large->AddInspector(mini);
        return mini;
    }
    // Logic steps with the scope's assets taken forward, as the main loop does.
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            Step();
            m_Assets->UpdateAssets();
        }
    }

    GxSharedAssetManage* m_Assets = nullptr;
    GxSharedScope* m_Scope = nullptr;
    GxTaskUIBase* m_Grid = nullptr;
    VosTaskUILargeCard* m_Large = nullptr;
    int32_t m_Minis = 0;
};

TEST_F(VosLargeCardTest, ShowsTheHoveredCardAndTheFirstRegisteredWhenBothAre) {
    EXPECT_EQ(m_Large->GetTaskLocalIndex(), 0);
    VosCardParam* wolf = PoolCard(1);
    VosCardParam* bolt = PoolCard(2);
    VosTaskUIMiniCardBase* first = Mini(wolf, 0);
    Mini(bolt, 60);
    Frames(1);
    EXPECT_FALSE(m_Large->IsShowing());
    MoveTo(70, 10);
    Frames(1);
    EXPECT_TRUE(m_Large->IsShowing());
    EXPECT_EQ(m_Large->GetCard(), bolt);
    EXPECT_EQ(m_Large->GetContentWidth(), 260);
    EXPECT_EQ(m_Large->GetContentHeight(), 362);
    // The first keeps its hover (a drag) while the pointer is on the second.
    MoveTo(10, 10);
    first->m_IsHoverHold = true;
    MoveTo(70, 10);
    Frames(1);
    EXPECT_EQ(m_Large->GetCard(), wolf);
}

TEST_F(VosLargeCardTest, AFaceFadesInAndGoes46FramesAfterThePointerLeft) {
    VosCardParam* wolf = PoolCard(1);
    GxWString path;
    wolf->GetCardImagePath(path);
    Preload(path);
    Mini(wolf, 0);
    MoveTo(10, 10);
    Frames(1);
    ASSERT_NE(m_Large->FindCardFaceAsset(), nullptr);
    ASSERT_TRUE(m_Large->FindCardFaceAsset()->IsReady());
    const uint64_t start = m_Large->FindCardFaceAsset()->GetReadyCount();
    Frames(6 - static_cast<int32_t>(start));
    EXPECT_FLOAT_EQ(m_Large->GetFaceFade(), 0.4f);
    DrawScene();
    const uint32_t faint = At(160, 100);
    EXPECT_NEAR((faint >> 16) & 0xFF, 0xC0 * 0.4, 3);
    Frames(8);
    EXPECT_LT(m_Large->GetFaceFade(), 1.0f) << "14 frames";
    Frames(1);
    EXPECT_FLOAT_EQ(m_Large->GetFaceFade(), 1.0f) << "15 frames";
    DrawScene();
    EXPECT_EQ(At(160, 100), kWolfFace);

    MoveTo(100, 100);  // off the card
    Frames(45);
    EXPECT_NE(m_Scope->FindTexture(path), nullptr) << "45 frames after leaving";
    Frames(1);
    EXPECT_EQ(m_Scope->FindTexture(path), nullptr) << "46 frames after leaving";
}

// The 46 frames after the leave change nothing until the last: the loop may
// sleep through them (the large card asks for no frame meanwhile), and the
// steps it slept count towards the release all the same.
TEST_F(VosLargeCardTest, TheFramesAfterTheLeaveCanBeSleptThrough) {
    VosCardParam* wolf = PoolCard(1);
    GxWString path;
    wolf->GetCardImagePath(path);
    Preload(path);
    VosTaskUIMiniCardBase* mini = Mini(wolf, 0);
    MoveTo(10, 10);
    Frames(16);
    ASSERT_EQ(m_Large->GetFaceFade(), 1.0f);
    MoveTo(100, 100);
    Frames(1);
    EXPECT_EQ(m_Large->GetNextWake(0), kGxTaskWakeOnInput);
    mini->OnFramesSlept(44, 44, 44 * 16667);
    EXPECT_NE(m_Scope->FindTexture(path), nullptr) << "45 steps after leaving, 44 of them slept";
    Frames(1);
    EXPECT_EQ(m_Scope->FindTexture(path), nullptr) << "46 steps after leaving";
}

TEST_F(VosLargeCardTest, MovingBetweenTwoCopiesKeepsTheFace) {
    VosCardParam* one = PoolCard(1);
    VosCardParam* two = PoolCard(1);
    GxWString path;
    one->GetCardImagePath(path);
    Preload(path);
    Mini(one, 0);
    Mini(two, 60);
    MoveTo(10, 10);
    Frames(1);
    MoveTo(70, 10);
    Frames(100);
    EXPECT_EQ(m_Large->GetCard(), two);
    ASSERT_NE(m_Scope->FindTexture(path), nullptr) << "the copy shows the same picture";
}

TEST_F(VosLargeCardTest, NothingIsRequestedWhileTheScopeHoldsSevenPictures) {
    for (int32_t i = 0; i < 7; ++i) m_Scope->LoadTexture(u"cg/other" + GxWString(1, u'0' + i) + u".png", 1);
    VosCardParam* wolf = PoolCard(1);
    Mini(wolf, 0);
    MoveTo(10, 10);
    Frames(1);
    EXPECT_TRUE(m_Large->IsShowing());
    EXPECT_EQ(m_Scope->GetAssetCount(), 7u);
    EXPECT_EQ(m_Large->FindCardFaceAsset(), nullptr);
    EXPECT_EQ(m_Large->GetFaceFade(), 0.0f);
}

TEST_F(VosLargeCardTest, ALeaderTitleEndsWithItsSpecialSkill) {
    DBVosSkillRow& special = Skill(7, u"Howl");
    special.Descript = u"Calls the pack";
    DBVosCardRow& row = *m_Tables->m_Card.GetRecord(1);
    row.LeaderSkill[2] = DBNameRef{u"Howl", 7};
    VosCardParam* leader = Pool().CreateCard_PlayerDeck(1, 0, 1, true);
    ASSERT_NE(leader, nullptr);
    ASSERT_TRUE(leader->m_IsLeader);
    GxWString path;
    leader->GetCardImagePath(path);
    Preload(path);
    auto* desc = new GxFakeWidget(m_Scene, nullptr, u"desc", 0);
    m_Large->m_pDescText = desc;
    Mini(leader, 0);
    MoveTo(10, 10);
    Frames(2);
    DrawScene();
    GxWString title;
    leader->BuildTitleText(title, nullptr, 0);
    EXPECT_EQ(desc->GetText(), title + u"Howl!|Calls the pack");
}

TEST_F(VosLargeCardTest, TheBackShowsWithNothingRegisteredAndNotWithAutoInspectOff) {
    VosCore vos;
    VosCore::SetInstance(&vos);
    vos.LoadCardBack();
    auto* desc = new GxFakeWidget(m_Scene, nullptr, u"desc", 0);
    desc->SetText(u"old");
    m_Large->m_pDescText = desc;
    Frames(1);
    DrawScene();
    EXPECT_EQ(At(160, 100), kCardBack);
    EXPECT_EQ(desc->GetText(), u"");

    // With the inspection off the last card stays, and no back is drawn.
    VosCardParam* bolt = PoolCard(2);
    GxWString path;
    bolt->GetCardImagePath(path);
    Preload(path);
    Mini(bolt, 0);
    MoveTo(10, 10);
    Frames(20);
    m_Large->m_IsAutoInspect = false;
    MoveTo(100, 100);
    Frames(3);
    EXPECT_EQ(m_Large->GetCard(), bolt);
    DrawScene();
    EXPECT_EQ(At(160, 100), kBoltFace);
}

}  // namespace
