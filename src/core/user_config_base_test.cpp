/*
 * Checks the settings record in two groups. The plain tests need no core: they build a record,
 * change members and look at the defaults and at the mapping between the ten 3D options and their
 * preset. The volume tests run in a fixture that installs a core and engine tables, because the
 * volume getters combine the record's levels with the core's fade and restraint factors and look
 * characters up in a table. They compare exact attenuations and linear factors, and use the log
 * capture to tell silence by level from silence by a bad index.
 */
#include "core/user_config_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "foundation/log.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/log_capture.h"

namespace {

// Covers what SetDefaults writes and also the members it leaves to their initialisers: the save
// page, the last slot and the key bindings.
TEST(GxUserConfigTest, ANewRecordHoldsTheDefaults) {
    const GxUserConfigBase c;
    EXPECT_EQ(c.m_GameDataPage, 0);
    EXPECT_EQ(c.m_LastGameDataFileNum, -1);
    EXPECT_EQ(c.m_Volume_BGM, 80);
    for (const int32_t v :
         {c.m_Volume_Master, c.m_Volume_BGV, c.m_Volume_System, c.m_Volume_Sound, c.m_Volume_Movie,
          c.m_Volume_RestrainBGM, c.m_Volume_VoiceMaster, c.m_Volume_SystemVoice})
        EXPECT_EQ(v, 100);
    for (int32_t slot = 0; slot < GxUserConfigBase::kVoiceSwitchCount; ++slot) {
        EXPECT_EQ(c.m_Volume_Voice[slot], 100);
        EXPECT_EQ(c.m_SystemVoice_Activated[slot], 1);
    }
    EXPECT_EQ(c.m_3D_Preset, 1);
    EXPECT_EQ(c.m_AsyncThreadNum, 2);
    EXPECT_EQ(c.m_TextWaitTime, 60);
    EXPECT_EQ(c.m_AutoWaitTime, 3000);
    EXPECT_TRUE(c.m_UseCompiledShaderInEffect);
    EXPECT_EQ(c.m_KeyBindings.m_KeyCode[0][0], 0);
    EXPECT_EQ(c.m_KeyBindings.m_PadStickBinding, -1);
}

// Each member is first moved off its default, so a value that survives and one that is reset can
// be told apart.
TEST(GxUserConfigTest, DefaultsLeaveTheSavePagesAndTheKeysAlone) {
    GxUserConfigBase c;
    c.m_GameDataPage = 4;
    c.m_LastGameDataFileNum = 12;
    c.m_KeyBindings.m_KeyCode[3][1] = 0x1C;
    c.m_KeyBindings.m_PadStickMode = 1;
    c.m_Volume_Voice[9] = 5;
    c.m_SoundEngineModeInEffect = 2;
    // Moves one option away from preset 1 without touching m_3D_Preset; after the reset both have
    // to agree on 1 again.
    c.m_3D_Shadow = 2;
    c.SetDefaults();
    EXPECT_EQ(c.m_GameDataPage, 4);
    EXPECT_EQ(c.m_LastGameDataFileNum, 12);
    EXPECT_EQ(c.m_KeyBindings.m_KeyCode[3][1], 0x1C);
    EXPECT_EQ(c.m_KeyBindings.m_PadStickMode, 1);
    EXPECT_EQ(c.m_Volume_Voice[9], 100);
    EXPECT_EQ(c.m_SoundEngineModeInEffect, 0);
    EXPECT_EQ(c.m_3D_Preset, 1);
}

// The ten 3D options in member order.
struct Options {
    // The case tables fill this by position, so the order matters: the sixth number is SSAO, the
    // one that is 0 in preset 1.
    int32_t filter, antiAlias, shadow, shadowMap, reflection, ssao, fog, particle, lighting, post;
};

void Set(GxUserConfigBase& c, const Options& o) {
    c.m_3D_TextureFilter = o.filter;
    c.m_3D_AntiAlias = o.antiAlias;
    c.m_3D_Shadow = o.shadow;
    c.m_3D_ShadowMap = o.shadowMap;
    c.m_3D_Reflection = o.reflection;
    c.m_3D_SSAO = o.ssao;
    c.m_3D_SoftFog = o.fog;
    c.m_3D_SoftParticle = o.particle;
    c.m_3D_Lighting = o.lighting;
    c.m_3D_PostEffect = o.post;
}

// The initialiser is positional too and has to follow the member order of Options.
Options Get(const GxUserConfigBase& c) {
    return {c.m_3D_TextureFilter, c.m_3D_AntiAlias, c.m_3D_Shadow,       c.m_3D_ShadowMap, c.m_3D_Reflection,
            c.m_3D_SSAO,          c.m_3D_SoftFog,   c.m_3D_SoftParticle, c.m_3D_Lighting,  c.m_3D_PostEffect};
}

bool operator==(const Options& a, const Options& b) {
    return a.filter == b.filter && a.antiAlias == b.antiAlias && a.shadow == b.shadow &&
           a.shadowMap == b.shadowMap && a.reflection == b.reflection && a.ssao == b.ssao && a.fog == b.fog &&
           a.particle == b.particle && a.lighting == b.lighting && a.post == b.post;
}

// The -1 cases each differ from a preset in one option: ten ones are preset 1 with SSAO added, and
// a lighting of 0 is enough to lose preset 1.
TEST(GxUserConfigTest, ThePresetIsTheOneTheTenOptionsMatch) {
    struct Case {
        const char* what;
        Options options;
        int32_t preset;
    };
    const Case kCases[] = {
        {"all off", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"preset 1", {1, 1, 1, 1, 1, 0, 1, 1, 1, 1}, 1},
        {"preset 2", {1, 2, 2, 2, 2, 1, 1, 1, 1, 1}, 2},
        {"all on with SSAO", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, -1},
        {"texture filter 2", {2, 1, 1, 1, 1, 0, 1, 1, 1, 1}, -1},
        {"preset 2 without SSAO", {1, 2, 2, 2, 2, 0, 1, 1, 1, 1}, -1},
        {"one option off", {1, 1, 1, 1, 1, 0, 1, 1, 0, 1}, -1},
    };
    for (const Case& c : kCases) {
        GxUserConfigBase config;
        // Overwrites all ten options, so nothing of the constructor's preset 1 carries into the
        // case.
        Set(config, c.options);
        EXPECT_EQ(config.Match3DPreset(), c.preset) << c.what;
    }
}

TEST(GxUserConfigTest, APresetSetsItsOptionsAndAnUnknownOneNothing) {
    // A texture filter of 2 belongs to no preset, so this set can't be mistaken for the result of
    // one. Presets 3 and -1 have to leave it exactly as it is.
    const Options kCustom{2, 0, 2, 1, 0, 1, 0, 1, 0, 1};
    struct Case {
        int32_t preset;
        Options options;
    };
    const Case kCases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
        {2, {1, 2, 2, 2, 2, 1, 1, 1, 1, 1}},
        {3, kCustom},
        {-1, kCustom},
    };
    for (const Case& c : kCases) {
        GxUserConfigBase config;
        Set(config, kCustom);
        // 7 is a value Match3DPreset never returns, so a write to the member by Apply3DPreset
        // would show.
        config.m_3D_Preset = 7;
        config.Apply3DPreset(c.preset);
        EXPECT_TRUE(Get(config) == c.options) << c.preset;
        EXPECT_EQ(config.m_3D_Preset, 7) << "the caller stores the preset";
        // Round trip for the real presets only: after 3 the options are still the custom set,
        // which matches -1 and not 3.
        if (c.preset >= 0 && c.preset <= 2) {
            EXPECT_EQ(config.Match3DPreset(), c.preset);
        }
    }
}

// A core installed for the runtime factors, with tables whose character 5
// speaks in voice slot 3 and character 6 names a slot outside the volumes.
class GxUserConfigVolumeTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the core and the tables can be used here.
    // Slight errors are switched on because the tests count them in the log.
    GxUserConfigVolumeTest() {
        GxCore::SetInstance(&core);
        GxSetSkipSlightError(false);
        tables.Tables().m_VynChar.GetRecord(5)->VoiceVolumeID = 3;
        tables.Tables().m_VynChar.GetRecord(6)->VoiceVolumeID = 40;
    }
    // Runs before the members are destroyed, so the installed instance is withdrawn while the core
    // still exists.
    ~GxUserConfigVolumeTest() override {
        GxSetSkipSlightError(true);
        GxCore::SetInstance(nullptr);
    }

    GxCore core;
    GxTestEngineTablesScope tables;
    GxTestLogCapture log;
};

// Each expected number is the level L put through trunc(100 - 100 x (L/100)^0.2) x -96. For L 80
// the root is about 0.956, which leaves 4.36, cut to 4, giving -384; L 64 gives 8 and -768, L 50
// gives 12 and -1152, L 40 gives 16 and -1536.
TEST_F(GxUserConfigVolumeTest, AttenuationsFollowTheCurveOfTheLevel) {
    using Setup = std::function<void(GxUserConfigBase&, GxCore&)>;
    struct Case {
        const char* what;
        Setup setup;
        int32_t bgm, bgv, se, movie, systemVoice, slot3, char5;
    };
    // Only the music needs raising, as its default is 80 and the other volumes already start at
    // 100.
    const auto allFull = [](GxUserConfigBase& c, GxCore&) { c.m_Volume_BGM = 100; };
    const Case kCases[] = {
        {"every volume 100", allFull, 0, 0, 0, 0, 0, 0, 0},
        {"master 0", [](GxUserConfigBase& c, GxCore&) { c.m_Volume_Master = 0; }, -9600, -9600, -9600, -9600,
         -9600, -9600, -9600},
        {"fade factor 0", [](GxUserConfigBase&, GxCore& core) { core.SetSoundFadeFactor(0); }, -9600, -9600,
         -9600, -9600, -9600, -9600, -9600},
        // Music 80 at full level: L 80.
        {"defaults", [](GxUserConfigBase&, GxCore&) {}, -384, 0, 0, 0, 0, 0, 0},
        // Restrained to 50 % of 80 with the factor 0: L0 40.
        {"restraint",
         [](GxUserConfigBase& c, GxCore& core) {
             c.m_Volume_RestrainBGM = 50;
             core.SetBGMRestraintFactor(0);
         },
         -1536, 0, 0, 0, 0, 0, 0},
        // Master 80 with each volume 80: L 64 (the music: L0 80, then 80 x 80 / 100).
        {"master 80",
         [](GxUserConfigBase& c, GxCore&) {
             c.m_Volume_Master = 80;
             c.m_Volume_BGV = c.m_Volume_Sound = c.m_Volume_Movie = c.m_Volume_SystemVoice = 80;
             c.m_Volume_Voice[3] = 80;
         },
         -768, -768, -768, -768, -768, -768, -768},
        // Voice 80 of a voice master 50: L 40.
        {"voice",
         [](GxUserConfigBase& c, GxCore&) {
             c.m_Volume_Voice[3] = 80;
             c.m_Volume_VoiceMaster = 50;
         },
         -384, 0, 0, 0, 0, -1536, -1536},
        // The fade factor 50 halves every level: the music's 80 to 40, the others' 100 to 50.
        {"fade 50", [](GxUserConfigBase&, GxCore& core) { core.SetSoundFadeFactor(50); }, -1536, -1152, -1152,
         -1152, -1152, -1152, -1152},
        // Stored values outside 0-100 are held to it.
        {"out of range",
         [](GxUserConfigBase& c, GxCore& core) {
             c.m_Volume_BGM = -30;
             c.m_Volume_Sound = 250;
             c.m_Volume_Voice[3] = -1;
             core.SetSoundFadeFactor(130);
         },
         -9600, 0, 0, 0, 0, -9600, -9600},
    };
    for (const Case& c : kCases) {
        GxUserConfigBase config;
        // The core is shared by the cases while the record is new in each, so the factors an
        // earlier case set have to go back to 100 before the setup runs.
        core.SetSoundFadeFactor(100);
        core.SetBGMRestraintFactor(100);
        c.setup(config, core);
        EXPECT_EQ(config.GetBGMAttenuation(), c.bgm) << c.what;
        EXPECT_EQ(config.GetBGVAttenuation(false), c.bgv) << c.what;
        // The silent flag wins over every level, also in the case where all volumes are 100.
        EXPECT_EQ(config.GetBGVAttenuation(true), -9600) << c.what;
        EXPECT_EQ(config.GetSEAttenuation(), c.se) << c.what;
        EXPECT_EQ(config.GetMovieAttenuation(), c.movie) << c.what;
        EXPECT_EQ(config.GetSystemVoiceAttenuation(), c.systemVoice) << c.what;
        EXPECT_EQ(config.GetVoiceSlotAttenuation(3), c.slot3) << c.what;
        EXPECT_EQ(config.GetCharVoiceAttenuation(5), c.char5) << c.what;
    }
    // Levels of 0 and stored values out of range are ordinary input: they give silence or full
    // level without a report.
    EXPECT_TRUE(log.SlightErrors().empty());
}

// The steps build on each other, since one record and one core serve the whole test; a new step in
// the middle changes the numbers after it.
TEST_F(GxUserConfigVolumeTest, LinearVolumesFollowTheSameLevels) {
    GxUserConfigBase c;
    EXPECT_FLOAT_EQ(c.GetBGMVolume(), 0.8f);
    EXPECT_FLOAT_EQ(c.GetSEVolume(), 1.0f);
    EXPECT_FLOAT_EQ(c.GetBGVVolume(true), 0.0f);
    c.m_Volume_RestrainBGM = 50;
    core.SetBGMRestraintFactor(0);
    EXPECT_FLOAT_EQ(c.GetBGMVolume(), 0.4f);
    core.SetBGMRestraintFactor(50);
    // The restrained level is 50 % of 80, so 40, and the full one 80; a restraint factor of 50
    // lands on 60.
    EXPECT_FLOAT_EQ(c.GetBGMVolume(), 0.6f) << "half way between the restrained and the full level";
    c.m_Volume_Master = 50;
    c.m_Volume_Sound = 50;
    c.m_Volume_SystemVoice = 20;
    c.m_Volume_BGV = 70;
    // Master and volume multiply: 0.5 x 0.5 here, then 0.5 x 0.2 for the system voice and 0.5 x
    // 0.7 for the background voice.
    EXPECT_FLOAT_EQ(c.GetSEVolume(), 0.25f);
    EXPECT_FLOAT_EQ(c.GetSystemVoiceVolume(), 0.1f);
    EXPECT_FLOAT_EQ(c.GetBGVVolume(false), 0.35f);
    c.m_Volume_Voice[3] = 50;
    core.SetSoundFadeFactor(50);
    // Three halves multiply, the slot, the master and the fade factor: 0.5 x 0.5 x 0.5 = 0.125.
    // The voice master is still 100.
    EXPECT_FLOAT_EQ(c.GetVoiceSlotVolume(3), 0.125f);
    // A negative stored level is silence, not a negative factor.
    c.m_Volume_Sound = -40;
    // With the master above 100 as well, both ends of the range are held in one call.
    c.m_Volume_Master = 300;
    EXPECT_FLOAT_EQ(c.GetSEVolume(), 0.0f);
    EXPECT_EQ(c.m_Volume_Sound, -40) << "the stored value stays";
    EXPECT_TRUE(log.SlightErrors().empty());
}

TEST_F(GxUserConfigVolumeTest, ACharacterOrSlotOutsideItsTableIsSilentWithASlightError) {
    GxUserConfigBase c;
    EXPECT_EQ(c.GetCharVoiceAttenuation(80), -9600);
    EXPECT_TRUE(
        log.HasSlightError(u"GxUserConfig::GetCharVoiceAttenuation/キャラクター番号が範囲外です (80)"));
    // Character 6 is in the table, but the fixture gave it slot 40, so this error comes from the
    // slot check and names the slot instead of the character.
    EXPECT_EQ(c.GetCharVoiceAttenuation(6), -9600);
    EXPECT_TRUE(log.HasSlightError(u"(40)"));
    EXPECT_EQ(c.GetVoiceSlotAttenuation(-1), -9600);
    EXPECT_FLOAT_EQ(c.GetVoiceSlotVolume(32), 0.0f);
    // One report for each of the four calls above, for 80, 40, -1 and 32; a failure isn't reported
    // a second time further up.
    EXPECT_EQ(log.SlightErrors().size(), 4u);
}

}  // namespace
