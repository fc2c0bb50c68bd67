// A small game for the card rules' tests: its own tables with rows made in
// code, and a fresh player record, both put in place while a test runs; the
// game's generator seeded so that every roll repeats.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/random.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"

// The tables and the player record, in place for the object's lifetime; tests
// of other fixtures hold one as a second base.
class VosTestCardGame {
public:
    VosTestCardGame() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        GxMTSeed(20240601, GxGetGlobalMTState());
    }
    virtual ~VosTestCardGame() {
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
        // The player record's cards read the tables while they go.
        m_User.reset();
    }

    // A card row; the other columns are set on the returned row.
    DBVosCardRow& Card(int32_t id, const GxWString& name, int32_t type, int32_t hp = 100, int32_t atk = 20) {
        DBVosCardRow& row = m_Tables->m_Card.SetRow(id, name, type, hp, atk);
        if (m_Tables->m_Card.FindIDByName(name, -1) == -1) m_Tables->m_Card.AddNameMap(name, id);
        return row;
    }
    DBVosSkillRow& Skill(int32_t id, const GxWString& name, int32_t atkRate = 100) {
        DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(id);
        row.ID = id;
        row.Name = name;
        row.ShowName = name + u"!";
        row.SkillType = 1;
        row.ATKRate = atkRate;
        row.InvokeRate = 100;
        if (m_Tables->m_Skill.FindIDByName(name, -1) == -1) m_Tables->m_Skill.AddNameMap(name, id);
        return row;
    }
    // A card with the given row, outside any pool.
    std::unique_ptr<VosCardParam> Make(int32_t cardId, int32_t level = 1, bool leader = false) {
        auto card = std::make_unique<VosCardParam>();
        card->m_CardID = cardId;
        card->m_LV = level;
        card->m_IsLeader = leader;
        card->BuildCardParam();
        return card;
    }
    VosCardPool& Pool() { return *m_User->m_CardPool; }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
};

class VosCardTestBase : public ::testing::Test, public VosTestCardGame {};
