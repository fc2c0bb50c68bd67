// Test tables for the master stage's tests: stage textures, Nc projects and
// models with a few named rows, put in place while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/core/vos_tables.h"

class VosStageTablesTest : public ::testing::Test {
protected:
    VosStageTablesTest() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        Name(m_Tables->m_StageTexture, 2, u"stone");
        Name(m_Tables->m_StageNcProj, 4, u"slime");
        Name(m_Tables->m_StageNcProj, 9, u"bat");
        Name(m_Tables->m_StageModel, 6, u"chest");
    }
    ~VosStageTablesTest() override {
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }

    template <typename Table>
    static void Name(Table& table, int32_t id, const GxWString& name) {
        auto& row = *table.GetRecord(id);
        row.ID = id;
        row.Name = name;
        table.AddNameMap(name, id);
    }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosGameTables* m_PreviousTables = nullptr;
};
