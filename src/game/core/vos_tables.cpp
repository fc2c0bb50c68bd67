#include "game/core/vos_tables.h"

#include <memory>

namespace {

VosGameTables* g_Current = nullptr;

VosGameTables& BuiltIn() {
    static const std::unique_ptr<VosGameTables> tables = std::make_unique<VosGameTables>();
    return *tables;
}

}  // namespace

void VosGameTables::LoadAll() {
    m_Card.Load(u"datavos/db_vos_card.txt");
    m_Deck.Load(u"datavos/db_vos_deck.txt");
    m_Skill.Load(u"datavos/db_vos_skill.txt");
    m_Enemy.Load(u"datavos/db_vos_enemy.txt");
    m_HeroineEvent.Load(u"datavos/db_vos_heroineevent.txt");
    m_DuelAI.Load(u"datavos/db_vos_duelai.txt");
    m_Dungeon.Load(u"datavos/db_vos_dungeon.txt");
    m_Voice.Load(u"datavos/db_vos_voice.txt");
    m_StageTexture.Load(u"datavos/db_vos_stagetexture.txt");
    m_StageNcProj.Load(u"datavos/db_vos_stagencproj.txt");
    m_StageModel.Load(u"datavos/db_vos_stagemodel.txt");
    m_StageWall.Load(u"datavos/db_vos_stagewall.txt");
    m_Effect.Load(u"datavos/db_effect.txt");
    ResolveNames();
}

void VosGameTables::ResolveNames() {
    m_Card.ResolveSkills(m_Skill);
    m_Deck.ResolveCards(m_Card);
}

VosGameTables& VosGetGameTables() {
    return g_Current != nullptr ? *g_Current : BuiltIn();
}

VosGameTables* VosSetGameTables(VosGameTables* tables) {
    VosGameTables* previous = &VosGetGameTables();
    g_Current = tables;
    return previous;
}
