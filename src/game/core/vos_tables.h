// The seventeen game data tables, held together as the game module keeps them
// for the whole run, and their loading from "datavos/":
//   VosGameTables            - the tables, in the order the module builds them
//   VosGameTables::LoadAll   - the thirteen files, in load order, then the fix-ups
//   VosGetGameTables         - the tables the game's rules read
// Row tables are in vos_card_tables.h, vos_opponent_tables.h,
// vos_stage_tables.h and vos_effect_tables.h.
#pragma once

#include <vector>

#include "game/core/vos_card_tables.h"
#include "game/core/vos_effect_tables.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_stage_tables.h"

// Several megabytes of rows: build one on the heap, never on the stack.
struct VosGameTables {
    DBVosCard m_Card;
    DBVosDeck m_Deck;
    DBVosSkill m_Skill;
    DBVosEnemy m_Enemy;
    DBVosShop m_Shop;
    DBVosCardCand m_CardCand;
    DBVosHeroineEvent m_HeroineEvent;
    DBVosBattleCond m_BattleCond;
    DBVosDuelAI m_DuelAI;
    DBVosDungeon m_Dungeon;
    DBVosStageTexture m_StageTexture;
    DBVosStageNcProj m_StageNcProj;
    DBVosStageModel m_StageModel;
    DBVosStageWall m_StageWall;
    DBEffect m_Effect;
    DBParticle m_Particle;
    DBVosVoice m_Voice;

    // Loads every table the game reads from its file and resolves the names
    // the card and deck rows hold. A missing or damaged file leaves its table
    // with what it read (each damaged line is named in the error log and
    // skipped); the game starts all the same. Returns the damaged files.
    std::vector<GxWString> LoadAll();
    // The fix-ups LoadAll runs after the files: skills of the cards, cards of
    // the decks. The stage preload belongs to the module core, which owns the
    // stages.
    void ResolveNames();
};

// The tables the card rules and scenes read. The module core puts its own in
// place; tests put theirs (null puts the built-in, empty ones back). Returns
// the previous ones.
VosGameTables& VosGetGameTables();
VosGameTables* VosSetGameTables(VosGameTables* tables);
