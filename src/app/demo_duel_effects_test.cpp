// The demo duels' 2D effects as the card game reads them: every
// motion the battle scene plays by name is in its project, each picture a
// layer shows is in the project's image set and stands centred on the
// effect's point, and the versus mark lasts as long as the fight's staging
// plays it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "anim2d/nc_image_set.h"
#include "anim2d/nc_project.h"
#include "foundation/text_convert.h"
#include "game/battle/battle_states_fight.h"
#include "game/core/vos_card_tables.h"
#include "game/core/vos_effect_tables.h"
#include "support/platform/working_folder.h"

namespace {

// The demo's projects, read as the effect pool and the staging read them
// (image sets without their textures), each once.
class DemoDuelEffectsTest : public testing::Test {
protected:
    ~DemoDuelEffectsTest() override {
        for (auto& [file, project] : m_Projects) project->Release();
    }

    GxNcProjectEx* Project(const GxWString& file) {
        std::unique_ptr<GxNcProjectEx>& project = m_Projects[file];
        if (!project) {
            project = std::make_unique<GxNcProjectEx>();
            EXPECT_TRUE(project->Load(u"gnc/" + file, u"gnc/gis/", false)) << GxWideToUtf8(file);
        }
        return project.get();
    }

    // The motion's frame count, after checking that it is there and that every
    // picture it shows is in the set and centred on the effect's point; -1
    // without the motion.
    int32_t CheckedMotion(const GxWString& file, const GxWString& group, const GxWString& name) {
        const GxNcMotion* motion = Project(file)->FindMotion(group, name);
        if (motion == nullptr) return -1;
        for (const auto& layer : motion->m_Layers) {
            const std::string where = GxWideToUtf8(name + u"/" + layer->m_LayerName);
            for (const GxNcImageKey& key : layer->ImageKeys) {
                if (key.m_OriginImage == nullptr || layer->VertexOffsetKeys.size() != 1) {
                    ADD_FAILURE() << where << " shows " << GxWideToUtf8(key.m_ImageFileName)
                                  << ", not in its set or not centred";
                    continue;
                }
                for (const GxVector4& corner : layer->VertexOffsetKeys[0].m_Value) {
                    EXPECT_FLOAT_EQ(corner.x, -key.m_OriginImage->m_ImageWidth / 2.0f) << where;
                    EXPECT_FLOAT_EQ(corner.y, -key.m_OriginImage->m_ImageHeight / 2.0f) << where;
                }
            }
            EXPECT_FALSE(layer->ImageKeys.empty()) << where;
        }
        return motion->m_EndTime;
    }

    GxTestWorkingFolder m_Folder{GX_DEMO_CARDS_DIR};
    std::map<GxWString, std::unique_ptr<GxNcProjectEx>> m_Projects;
};

TEST_F(DemoDuelEffectsTest, TheStagingProjectHoldsEveryBannerAndTheVersusStaging) {
    // The duel's start, each side's phase and the three results.
    for (const GxWChar* banner : {u"EFE_DUEL_START", u"EFE_PLAYER_PHASE", u"EFE_ENEMY_PHASE", u"EFE_VICTORY",
                                  u"EFE_DEFEATED", u"EFE_WITHDRAWL"}) {
        EXPECT_GT(CheckedMotion(u"EFE_STAGING.gnc", u"00", banner), 0) << GxWideToUtf8(banner);
    }
    EXPECT_GT(CheckedMotion(u"EFE_STAGING.gnc", u"01", u"EFE_VERSUS"), 0);
    // The fight waits for the mark's ready frame, loops it up to frame 100 and
    // plays it on from there when the panel closes: a shorter mark would loop
    // from its end and close at once.
    const int32_t mark = CheckedMotion(u"EFE_STAGING.gnc", u"01", u"EFE_VERSUS02");
    EXPECT_GT(mark, kVosVersusEffectReadyFrame);
    EXPECT_GT(mark, 100);
}

TEST_F(DemoDuelEffectsTest, EveryEffectRowPlaysAMotionOfItsOwnProjectAndEverySkillsEffectIsARow) {
    auto effects = std::make_unique<DBEffect>();
    ASSERT_TRUE(effects->Load(u"datavos/db_effect.txt"));
    int32_t rows = 0;
    std::set<GxWString> projects;
    for (int32_t id = 0; id < effects->GetRecordCapacity(); ++id) {
        const DBEffectRow& row = effects->GetRow(id);
        if (row.Name.empty()) continue;
        ++rows;
        // The pool reports a project it cannot read once for each row naming
        // it: a game without its effects reports each missing file once.
        EXPECT_TRUE(projects.insert(row.GNCName).second) << GxWideToUtf8(row.GNCName) << " named twice";
        EXPECT_GT(CheckedMotion(row.GNCName, row.MotionGroup, row.Motion), 0) << GxWideToUtf8(row.Name);
        // A scale of 0 would play the effect unseen.
        EXPECT_GT(row.FieldScale, 0.0f) << GxWideToUtf8(row.Name);
        EXPECT_GT(row.BattleScale, 0.0f) << GxWideToUtf8(row.Name);
    }
    EXPECT_GT(rows, 0);
    // The skills' hits are rows of the table.
    auto skills = std::make_unique<DBVosSkill>();
    ASSERT_TRUE(skills->Load(u"datavos/db_vos_skill.txt"));
    for (int32_t id = 0; id < skills->GetRecordCapacity(); ++id) {
        const DBVosSkillRow& skill = skills->GetRow(id);
        if (skill.Name.empty()) continue;
        EXPECT_GE(effects->FindIDByName(skill.ShowEffect, -1), 0) << GxWideToUtf8(skill.Name);
    }
}

}  // namespace
