// The card duels' 2D effects: the staging project "EFE_STAGING.gnc" the battle
// scene plays by motion name (group "00": the duel's start, each side's phase
// and the result; group "01": the versus panel behind the fighting cards and
// the versus mark over them) and the projects the effect table names (the
// skills' hits, the card, shield, mana and leader effects), one a row, with
// their image sets. Plain shapes and words: bands, rings, glows and titles that
// grow, move and fade.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "anim2d/nc_project_write.h"
#include "app/demo_assets.h"
#include "app/demo_effect_assets.h"
#include "foundation/text_convert.h"
#include "game/core/vos_effect_tables.h"
#include "platform/sys/folders.h"

namespace {

// Every picture keeps a clear rim of this width: a scaled layer samples past
// its cell's edge, and the rim keeps the neighbouring cell of the set out.
constexpr int32_t kRim = 2;

constexpr char16_t kStagingSet[] = u"efe_staging.gis";
constexpr char16_t kSkillSet[] = u"efe_skill.gis";
constexpr char16_t kBattleSet[] = u"efe_battle.gis";

// The staging's pictures.
// The bands are drawn 2.5 times as wide, across the screen; two fit side by
// side in a row of the set's texture.
constexpr int32_t kBandWidth = 512;
constexpr float kBandScaleX = 1280.0f / kBandWidth;
constexpr int32_t kBandHeight = 128;
constexpr int32_t kPanelHeight = 256;
constexpr int32_t kTitleHeight = 72;
constexpr int32_t kVersusHeight = 150;
constexpr int32_t kGlowSize = 220;

// The versus mark loops between these frames while the cards fight and plays
// from the second to its end once the fight closes the panel.
constexpr int32_t kVersusLoopStart = 60;
constexpr int32_t kVersusLoopEnd = 100;
constexpr int32_t kVersusFrames = 124;

// A band across the screen: a dark fill between two light lines, fading out
// towards both ends.
GxDemoPicture Band(int32_t w, int32_t h, uint32_t fillRgb, uint32_t fillAlpha, uint32_t lineRgb) {
    GxDemoPicture p(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    const int32_t fade = w / 6;
    for (int32_t x = kRim; x < w - kRim; ++x) {
        const int32_t edge = std::min(x - kRim, w - kRim - 1 - x);
        const uint32_t level =
            static_cast<uint32_t>(std::min(edge, fade)) * 255u / static_cast<uint32_t>(fade);
        p.Fill(x, kRim, 1, h - 2 * kRim, (fillAlpha * level / 255u) << 24 | fillRgb);
        p.Fill(x, kRim + 6, 1, 3, level << 24 | lineRgb);
        p.Fill(x, h - kRim - 9, 1, 3, level << 24 | lineRgb);
    }
    return p;
}

// A word in the colour with a dark outline, as wide as it needs.
GxDemoPicture Title(const char* text, int32_t height, uint32_t rgb) {
    const int32_t outline = std::max(2, height / 24);
    const int32_t w = GxDemoPicture::TextWidth(static_cast<uint32_t>(height), text) + 2 * (outline + kRim);
    const int32_t h = height * 5 / 4 + 2 * (outline + kRim);
    GxDemoPicture p(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    for (int32_t dy = -outline; dy <= outline; dy += outline) {
        for (int32_t dx = -outline; dx <= outline; dx += outline)
            p.Text(outline + kRim + dx, outline + kRim + dy, static_cast<uint32_t>(height), text, 0x100810);
    }
    p.Text(outline + kRim, outline + kRim, static_cast<uint32_t>(height), text, rgb);
    return p;
}

// A round glow: the colour's alpha falls from the middle to the edge.
GxDemoPicture Glow(int32_t size, uint32_t rgb, uint32_t alpha) {
    GxDemoPicture p(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 0);
    const int32_t radius = size / 2 - kRim;
    for (int32_t r = radius; r > 0; r -= 2) {
        const uint32_t level = alpha * static_cast<uint32_t>(radius - r + 2) / static_cast<uint32_t>(radius);
        p.Ellipse(size / 2, size / 2, r, r, std::min(level, alpha) << 24 | rgb);
    }
    return p;
}

// A ring of the colour, clear inside.
GxDemoPicture Ring(int32_t size, int32_t thickness, uint32_t argb) {
    GxDemoPicture p(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 0);
    const int32_t radius = size / 2 - kRim;
    p.Ellipse(size / 2, size / 2, radius, radius, argb);
    p.Ellipse(size / 2, size / 2, radius - thickness, radius - thickness, 0);
    return p;
}

// A blade's trail from the top right to the bottom left: a bright core in a
// paler edge.
GxDemoPicture Slash(int32_t size) {
    GxDemoPicture p(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 0);
    for (int32_t y = kRim; y < size - kRim; ++y) {
        const int32_t x = size - 1 - y;
        const int32_t middle = std::min(y, size - 1 - y);
        const int32_t half = 2 + middle / 8;
        p.Fill(x - half - 3, y, 2 * half + 6, 1, 0x90FFE080);
        p.Fill(x - half, y, 2 * half, 1, 0xFFFFFFF0);
    }
    return p;
}

GxDemoImageSet StagingPictures() {
    GxDemoImageSet set;
    set.Add("band_duel.png", Band(kBandWidth, kBandHeight, 0x2A2238, 0xE0, 0xE0C870));
    set.Add("band_player.png", Band(kBandWidth, kBandHeight, 0x1A3A6A, 0xE0, 0x70B0F0));
    set.Add("band_enemy.png", Band(kBandWidth, kBandHeight, 0x5A1A20, 0xE0, 0xF07060));
    // The 3D cards are drawn before every 2D layer: the panel lets them show through.
    set.Add("versus_panel.png", Band(kBandWidth, kPanelHeight, 0x3A1850, 0x90, 0xC070F0));
    set.Add("title_duelstart.png", Title("DUEL START", kTitleHeight, 0xF0D070));
    set.Add("title_yourturn.png", Title("YOUR TURN", kTitleHeight, 0x90C8FF));
    set.Add("title_enemyturn.png", Title("ENEMY TURN", kTitleHeight, 0xFF9080));
    set.Add("title_victory.png", Title("VICTORY", kTitleHeight, 0xFFE070));
    set.Add("title_defeat.png", Title("DEFEAT", kTitleHeight, 0xA0B0D0));
    set.Add("title_withdrawn.png", Title("WITHDRAWN", kTitleHeight, 0xC0C0C0));
    set.Add("versus.png", Title("VS", kVersusHeight, 0xFFD040));
    set.Add("glow_versus.png", Glow(kGlowSize, 0xFF6020, 0xC0));
    return set;
}

// The size of a picture of the staging's set, as StagingPictures makes it.
struct Size {
    int32_t w, h;
};
Size TitleSize(const char* text, int32_t height) {
    const GxDemoPicture title = Title(text, height, 0);
    return {static_cast<int32_t>(title.Width()), static_cast<int32_t>(title.Height())};
}

// A banner over the middle of the screen: the band opens from a line, the
// title shrinks into place, both stay and fade out over the last frames.
// Shown from the first frame, so a result's banner is there at once.
void Banner(GxNcProject& project, const char16_t* motion, int32_t frames, const char16_t* band,
            const char16_t* title, const char* text) {
    const Size size = TitleSize(text, kTitleHeight);
    const int32_t fadeFrom = frames - 12;
    GxDemoEffectMotion m(project, u"00", motion, frames);
    m.Picture(u"title", kStagingSet, title, size.w, size.h, 2)
        .Scale({{0, 1.6f, 1.6f}, {8, 1.0f, 1.0f}})
        .Alpha({{0, 1.0f}, {fadeFrom, 1.0f}, {frames, 0.0f}});
    m.Picture(u"band", kStagingSet, band, kBandWidth, kBandHeight, 2)
        .Scale({{0, kBandScaleX, 0.3f}, {6, kBandScaleX, 1.0f}})
        .Alpha({{0, 1.0f}, {fadeFrom, 1.0f}, {frames, 0.0f}});
}

void BuildStaging(GxNcProject& project) {
    project.m_ProjectName = u"EFE_STAGING";
    Banner(project, u"EFE_DUEL_START", 60, u"band_duel.png", u"title_duelstart.png", "DUEL START");
    Banner(project, u"EFE_PLAYER_PHASE", 45, u"band_player.png", u"title_yourturn.png", "YOUR TURN");
    Banner(project, u"EFE_ENEMY_PHASE", 45, u"band_enemy.png", u"title_enemyturn.png", "ENEMY TURN");
    Banner(project, u"EFE_VICTORY", 90, u"band_duel.png", u"title_victory.png", "VICTORY");
    Banner(project, u"EFE_DEFEATED", 90, u"band_enemy.png", u"title_defeat.png", "DEFEAT");
    Banner(project, u"EFE_WITHDRAWL", 90, u"band_duel.png", u"title_withdrawn.png", "WITHDRAWN");

    // The versus panel: a steady band behind the fighting cards (the scene
    // opens it by its own scale and replays the motion while it stays).
    {
        GxDemoEffectMotion m(project, u"01", u"EFE_VERSUS", 60);
        m.Picture(u"panel", kStagingSet, u"versus_panel.png", kBandWidth, kPanelHeight, 2)
            .Scale({{0, kBandScaleX, 1.0f}});
    }
    // The versus mark: a glow and "VS" drop into place, beat while the cards
    // fight, then burst and fade.
    {
        const Size size = TitleSize("VS", kVersusHeight);
        constexpr int32_t mid = (kVersusLoopStart + kVersusLoopEnd) / 2;
        GxDemoEffectMotion m(project, u"01", u"EFE_VERSUS02", kVersusFrames);
        m.Picture(u"mark", kStagingSet, u"versus.png", size.w, size.h, 2)
            .Scale({{0, 3.0f, 3.0f},
                    {14, 1.0f, 1.0f},
                    {kVersusLoopStart, 1.0f, 1.0f},
                    {mid, 1.1f, 1.1f},
                    {kVersusLoopEnd, 1.0f, 1.0f},
                    {kVersusFrames, 1.6f, 1.6f}})
            .Alpha({{0, 0.0f}, {14, 1.0f}, {kVersusLoopEnd, 1.0f}, {kVersusFrames, 0.0f}});
        m.Picture(u"glow", kStagingSet, u"glow_versus.png", kGlowSize, kGlowSize, 3)
            .Scale({{0, 0.0f, 0.0f},
                    {20, 1.2f, 1.2f},
                    {kVersusLoopStart, 1.0f, 1.0f},
                    {mid, 1.25f, 1.25f},
                    {kVersusLoopEnd, 1.0f, 1.0f},
                    {kVersusFrames, 2.5f, 2.5f}})
            .Alpha({{0, 1.0f}, {kVersusLoopEnd, 1.0f}, {kVersusFrames, 0.0f}});
    }
}

// ---- the effect table's projects ----

// A picture bursting out from its middle: growing while it fades.
void Burst(GxDemoEffectMotion& m, const char16_t* layer, const char16_t* set, const char16_t* image,
           int32_t size, uint32_t blend, float from, float to, int32_t frames) {
    m.Picture(layer, set, image, size, size, blend)
        .Scale({{0, from, from}, {frames, to, to}})
        .Alpha({{0, 1.0f}, {frames / 2, 1.0f}, {frames, 0.0f}});
}

GxDemoImageSet SkillPictures() {
    GxDemoImageSet set;
    set.Add("slash.png", Slash(160));
    set.Add("spark.png", Glow(96, 0xFFF0C0, 0xFF));
    set.Add("bolt.png", Glow(128, 0xFFF060, 0xFF));
    set.Add("snare.png", Ring(128, 10, 0xE0B060F0));
    return set;
}

GxDemoImageSet BattlePictures() {
    GxDemoImageSet set;
    set.Add("ring_gold.png", Ring(128, 8, 0xE0F0D070));
    set.Add("ring_white.png", Ring(128, 10, 0xF0E8F4FF));
    set.Add("ring_blue.png", Ring(128, 12, 0xE070B0FF));
    set.Add("ring_red.png", Ring(64, 6, 0xE0FF5040));
    set.Add("ring_mana.png", Ring(64, 6, 0xE060C0FF));
    set.Add("ring_purple.png", Ring(128, 10, 0xD0A050E0));
    set.Add("glow_white.png", Glow(128, 0xE0F0FF, 0xE0));
    set.Add("glow_green.png", Glow(128, 0x60F080, 0xD0));
    set.Add("glow_red.png", Glow(128, 0xFF3020, 0xD0));
    set.Add("glow_grey.png", Glow(128, 0x606070, 0xE0));
    set.Add("photon.png", Glow(48, 0x80D0FF, 0xFF));
    return set;
}

// The blade sweeps down through the card and a spark flares where it hits.
void Strike(GxDemoEffectMotion& m, int32_t frames) {
    m.Picture(u"slash", kSkillSet, u"slash.png", 160, 160, 3)
        .Move({{0, 50.0f, -50.0f}, {frames / 3, -10.0f, 10.0f}, {frames, -20.0f, 20.0f}})
        .Alpha({{0, 1.0f}, {frames / 2, 1.0f}, {frames, 0.0f}});
    Burst(m, u"spark", kSkillSet, u"spark.png", 96, 3, 0.4f, 2.2f, frames);
}
void Bolt(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"flash", kSkillSet, u"bolt.png", 128, 3, 0.3f, 2.0f, frames);
}
// The snare closes in on the card.
void Snare(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kSkillSet, u"snare.png", 128, 2, 2.0f, 0.6f, frames);
}
void UseSkill(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kBattleSet, u"ring_gold.png", 128, 3, 0.5f, 2.5f, frames);
}
void Summon(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kBattleSet, u"ring_white.png", 128, 3, 0.4f, 2.0f, frames);
    Burst(m, u"glow", kBattleSet, u"glow_white.png", 128, 3, 1.5f, 0.8f, frames);
}
void ShieldBreak(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kBattleSet, u"ring_blue.png", 128, 3, 0.8f, 2.4f, frames);
}
void Dead(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"smoke", kBattleSet, u"glow_grey.png", 128, 2, 0.6f, 1.8f, frames);
}
void DamagePlayer(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"flash", kBattleSet, u"glow_red.png", 128, 3, 1.0f, 2.0f, frames);
}
// The glow rises off the leader.
void Heal(GxDemoEffectMotion& m, int32_t frames) {
    m.Picture(u"glow", kBattleSet, u"glow_green.png", 128, 128, 3)
        .Move({{0, 0.0f, 10.0f}, {frames, 0.0f, -30.0f}})
        .Alpha({{0, 0.0f}, {frames / 4, 1.0f}, {frames * 2 / 3, 1.0f}, {frames, 0.0f}});
}
void PowerDown(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kBattleSet, u"ring_purple.png", 128, 2, 1.6f, 0.5f, frames);
}
// Loops while it flies from the leader to the gauge (or back).
void Photon(GxDemoEffectMotion& m, int32_t frames) {
    m.Picture(u"orb", kBattleSet, u"photon.png", 48, 48, 3)
        .Scale({{0, 1.0f, 1.0f}, {frames / 2, 1.3f, 1.3f}, {frames, 1.0f, 1.0f}});
}
void RecoverMana(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kBattleSet, u"ring_mana.png", 64, 3, 0.4f, 1.4f, frames);
}
void DecreaseMana(GxDemoEffectMotion& m, int32_t frames) {
    Burst(m, u"ring", kBattleSet, u"ring_red.png", 64, 3, 1.4f, 0.4f, frames);
}

// One project a row, named after it ("EFE_HEAL.gnc" with group "00" and
// motion "EFE_HEAL"): a game without the projects reports each missing file
// once, as its one row asks for it.
struct TableEffect {
    const char16_t* name;  // the table's key, which the scene and the skills name
    int32_t frames;
    int32_t attackTiming;  // the frame the hit lands on (the skills' hits)
    const char16_t* set;
    void (*build)(GxDemoEffectMotion&, int32_t frames);
};

// clang-format off
constexpr TableEffect kTableEffects[] = {
    {u"EFE_STRIKE", 24, 10, kSkillSet, Strike},
    {u"EFE_BOLT", 20, 8, kSkillSet, Bolt},
    {u"EFE_SNARE", 24, 12, kSkillSet, Snare},
    {u"EFE_USE_SKILL", 30, 0, kBattleSet, UseSkill},
    {u"EFE_SUMMON_GUARDIAN", 30, 0, kBattleSet, Summon},
    {u"EFE_SHIELD_BREAK", 24, 0, kBattleSet, ShieldBreak},
    {u"EFE_DEAD_GUARDIAN", 30, 0, kBattleSet, Dead},
    {u"EFE_DAMAGE_PLAYER", 20, 0, kBattleSet, DamagePlayer},
    {u"EFE_HEAL", 30, 0, kBattleSet, Heal},
    {u"EFE_POWERDOWN", 24, 0, kBattleSet, PowerDown},
    {u"EFE_MANA_PHOTON", 20, 0, kBattleSet, Photon},
    {u"EFE_MANA_PHOTON2", 20, 0, kBattleSet, Photon},
    {u"EFE_RECOVER_MANA", 20, 0, kBattleSet, RecoverMana},
    {u"EFE_DECREASE_MANA", 20, 0, kBattleSet, DecreaseMana},
};
// clang-format on

bool WriteProject(const std::string& folder, const GxNcProject& project, const std::vector<GxWString>& sets) {
    return GxNcProjectWriter::WriteFile(GxUtf8ToWide(folder) + u"/" + project.m_ProjectName + u".gnc",
                                        GxContentForm::Text, project, sets);
}

// "<folder>/gis/<name>.gis" and its texture; the name is the set's file name without ".gis".
bool WriteSet(const std::string& folder, const char16_t* setName, const GxDemoImageSet& set) {
    std::string name = GxWideToUtf8(setName);
    name.resize(name.size() - 4);
    return set.Write(folder + "/gis", name);
}

}  // namespace

GxDemoPicture GxDemoEffectTitle(const char* text, int32_t height, uint32_t rgb) {
    return Title(text, height, rgb);
}

GxDemoPicture GxDemoEffectGlow(int32_t size, uint32_t rgb, uint32_t alpha) {
    return Glow(size, rgb, alpha);
}

void GxDemoAddDuelEffectRows(DBEffect& table) {
    int32_t id = 1;
    for (const TableEffect& effect : kTableEffects) {
        DBEffectRow& row = *table.GetRecord(id);
        row.ID = id++;
        row.Name = effect.name;
        row.GNCName = GxWString(effect.name) + u".gnc";
        row.MotionGroup = u"00";
        row.Motion = effect.name;
        row.AttackTiming = effect.attackTiming;
        row.FieldScale = 1.0f;
        row.BattleScale = 1.0f;
    }
}

bool GxDemoWriteDuelEffects(const std::string& folder, const GxDemoStagingMotions* more) {
    GxSysCreateDirectories(GxUtf8ToWide(folder + "/gis"));
    GxNcProject staging;
    BuildStaging(staging);
    std::vector<GxWString> stagingSets = {kStagingSet};
    bool ok = WriteSet(folder, kStagingSet, StagingPictures());
    if (more != nullptr) {
        more->add(staging);
        stagingSets.push_back(more->imageSet);
        ok = ok && WriteSet(folder, more->imageSet.c_str(), more->pictures);
    }
    ok = ok && WriteProject(folder, staging, stagingSets) && WriteSet(folder, kSkillSet, SkillPictures()) &&
         WriteSet(folder, kBattleSet, BattlePictures());
    for (const TableEffect& effect : kTableEffects) {
        GxNcProject project;
        project.m_ProjectName = effect.name;
        {
            GxDemoEffectMotion motion(project, u"00", effect.name, effect.frames);
            effect.build(motion, effect.frames);
        }
        ok = ok && WriteProject(folder, project, {effect.set});
    }
    return ok;
}
