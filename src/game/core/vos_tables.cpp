/*
 * Fills the game's tables from their files, turns the names held in card and deck rows into IDs,
 * and hands out the set of tables the rules read: the installed one, or an empty built-in one
 * while none is installed.
 */
#include "game/core/vos_tables.h"

#include <memory>

namespace {

VosGameTables* g_Current = nullptr;

// Built on the first call, on the heap because of its size.
VosGameTables& BuiltIn() {
    static const std::unique_ptr<VosGameTables> tables = std::make_unique<VosGameTables>();
    return *tables;
}

}  // namespace

std::vector<GxWString> VosGameTables::LoadAll() {
    std::vector<GxWString> damaged;
    const auto load = [&damaged](GxDBBase& table, const GxWChar* path) {
        table.Load(path);
        if (table.WasLastLoadDamaged()) damaged.emplace_back(path);
    };
    load(m_Card, u"datavos/db_vos_card.txt");
    load(m_Deck, u"datavos/db_vos_deck.txt");
    load(m_Skill, u"datavos/db_vos_skill.txt");
    load(m_Enemy, u"datavos/db_vos_enemy.txt");
    load(m_HeroineEvent, u"datavos/db_vos_heroineevent.txt");
    load(m_DuelAI, u"datavos/db_vos_duelai.txt");
    load(m_Dungeon, u"datavos/db_vos_dungeon.txt");
    load(m_Voice, u"datavos/db_vos_voice.txt");
    load(m_StageTexture, u"datavos/db_vos_stagetexture.txt");
    load(m_StageNcProj, u"datavos/db_vos_stagencproj.txt");
    load(m_StageModel, u"datavos/db_vos_stagemodel.txt");
    load(m_StageWall, u"datavos/db_vos_stagewall.txt");
    load(m_Effect, u"datavos/db_effect.txt");
    // Has to follow the loads: the card file is read before the skill file its names point into.
    ResolveNames();
    return damaged;
}

void VosGameTables::ResolveNames() {
    m_Card.ResolveSkills(m_Skill);
    m_Deck.ResolveCards(m_Card);
}

VosGameTables& VosGetGameTables() {
    return g_Current != nullptr ? *g_Current : BuiltIn();
}

VosGameTables* VosSetGameTables(VosGameTables* tables) {
    // Never null, so handing the result back later restores these tables. The installed set is not
    // owned here.
    VosGameTables* previous = &VosGetGameTables();
    g_Current = tables;
    return previous;
}
