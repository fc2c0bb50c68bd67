// Gives a test its own empty engine tables in place of the global ones, for
// as long as the object lives. Header-only: it needs the core library, which
// the test executables of the core and above link.
#pragma once

#include <memory>

#include "core/db_engine_tables.h"

class GxTestEngineTablesScope {
public:
    GxTestEngineTablesScope()
        : m_Tables(std::make_unique<GxEngineTables>()), m_Previous(GxSetEngineTables(m_Tables.get())) {}
    ~GxTestEngineTablesScope() { GxSetEngineTables(m_Previous); }
    GxTestEngineTablesScope(const GxTestEngineTablesScope&) = delete;
    GxTestEngineTablesScope& operator=(const GxTestEngineTablesScope&) = delete;

    GxEngineTables& Tables() { return *m_Tables; }

private:
    std::unique_ptr<GxEngineTables> m_Tables;
    GxEngineTables* m_Previous;
};
