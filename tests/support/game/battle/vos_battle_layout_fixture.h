// The battle scene's layout groups for tests: the modules and layouts of the
// information panels, the battle UI, the help tips and the navigation panel,
// in an engine-table scope, with the engine's widgets registered.
//   VosBattleLayoutScope - installs them for its lifetime; Drop leaves a
//                          widget out, Retype gives one another module
//   VosRebuildBattleScene - deletes a built scene and builds a new one under
//                          the same parent (after layouts or parts changed)
#pragma once

#include <string>
#include <vector>

#include "core/db_engine_tables.h"
#include "core/ui_test_fixture.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/core/vos_ui_widgets.h"
#include "support/core/engine_tables_scope.h"
#include "ui/ui_widget_registry.h"

// Puts one module table and one layout table into an engine-table scope, working from a row list
// kept in memory. The constructor registers the widget classes, writes the modules once, fills the
// list and calls Apply. Drop and Retype change the list and call Apply again, which rewrites the
// whole layout table from it. Neither touches a scene that is already built; VosRebuildBattleScene
// deletes that one and constructs another against the tables as they then stand.
class VosBattleLayoutScope {
public:
    // The strings are held as bare pointers. The constructor passes literals, which live as long
    // as the program.
    struct Row {
        const GxWChar* m_Group;
        const GxWChar* m_Module;
        const GxWChar* m_Name;
        int32_t m_Index;
        float m_Left;
    };

    explicit VosBattleLayoutScope(GxUITestWorld& world) {
        GxRegisterUIWidgets(world.core.GetUIWidgetFactory());
        // This goes into the game's own factory, not the world's, and the scope does not take it
        // out again when it ends.
        VosGetUIWidgetFactory().Register(VosTaskUIGuardianDeckPanelFx::kUIType,
                                         GxCreateUIWidget<VosTaskUIGuardianDeckPanelFx>);
        const struct {
            const GxWChar* name;
            int32_t type;
        } modules[] = {{u"panel", 8},
                       {u"text_panel", 11},
                       {u"button", 18},
                       {u"guardian_deck", 1006},
                       {u"vos_hbar_hp_battlefield", 41}};
        // Ids run from 1 in array order, so panel is 1 and vos_hbar_hp_battlefield is 5. Each name
        // is also mapped to its id, because layout rows refer to modules by name.
        int32_t id = 1;
        for (const auto& m : modules) {
            DBUIModuleRecord* record = m_Tables.Tables().m_UIModule.GetRecord(id);
            record->ID = id;
            record->Name = m.name;
            record->UIType = m.type;
            m_Tables.Tables().m_UIModule.AddNameMap(m.name, id);
            ++id;
        }
        // A row's group is either a scene group or the name of another row, as the three
        // navigation buttons sit in vos_tip_navi_window. Rows that share a name, like the five
        // vos_btn_actmenu, are told apart by their index.
        m_Rows = {
            {u"$UIINFO:SeqVosBattle", u"panel", u"vos_tip_playerinfo", 0, 700.0f},
            {u"$UIINFO:SeqVosBattle", u"panel", u"vos_tip_enemyinfo", 0, 0.0f},
            {u"$UIINFO:SeqVosBattle", u"text_panel", u"vos_tip_spskillinfo_player", 0, 300.0f},
            {u"$UIINFO:SeqVosBattle", u"text_panel", u"vos_tip_spskillinfo_enemy", 0, 300.0f},
            {u"$UIINFO:SeqVosBattle", u"text_panel", u"vos_tip_battlecond", 0, 300.0f},
            {u"vos_tip_playerinfo", u"button", u"vos_btn_spskill_exec", 0, 10.0f},
            {u"vos_tip_playerinfo", u"button", u"vos_btn_spskill_detail_player", 0, 60.0f},
            {u"vos_tip_enemyinfo", u"button", u"vos_btn_spskill_detail_enemy", 0, 60.0f},
            {u"$UI:SeqVosBattle", u"guardian_deck", u"vos_tip_guardiandeck_player", 0, -500.0f},
            {u"$UI:SeqVosBattle", u"panel", u"vos_tip_navi_window", 0, 1780.0f},
            {u"$UI:SeqVosBattle", u"guardian_deck", u"vos_tip_guardiandeck_enemy", 0, 1780.0f},
            {u"$UI:SeqVosBattle", u"button", u"vos_btn_battleend_condition", 0, 1780.0f},
            {u"$UI:SeqVosBattle", u"button", u"vos_btn_actmenu", 0, 0.0f},
            {u"$UI:SeqVosBattle", u"button", u"vos_btn_actmenu", 1, 0.0f},
            {u"$UI:SeqVosBattle", u"button", u"vos_btn_actmenu", 2, 0.0f},
            {u"$UI:SeqVosBattle", u"button", u"vos_btn_actmenu", 3, 0.0f},
            {u"$UI:SeqVosBattle", u"button", u"vos_btn_actmenu", 4, 0.0f},
            {u"vos_tip_navi_window", u"button", u"vos_btn_turnend", 0, 10.0f},
            {u"vos_tip_navi_window", u"button", u"vos_btn_autoplay", 0, 60.0f},
            {u"vos_tip_navi_window", u"button", u"vos_btn_escape", 0, 110.0f},
            {u"$UIHELP:SeqVosBattle", u"text_panel", u"vos_tip_helpwindow_battle", 0, -500.0f},
            {u"$UIHELP:SeqVosBattle", u"text_panel", u"vos_tip_cardinfo_battle", 0, -500.0f},
            {u"$UIHELP:SeqVosBattle", u"text_panel", u"vos_tip_keyhelp_battle", 0, -500.0f},
        };
        Apply();
    }

    // The layouts without the named widget.
    void Drop(const GxWString& name) {
        // Removes every row of that name, so vos_btn_actmenu loses all five. Rows that have the
        // dropped widget as their group stay in the list. An unknown name changes nothing.
        std::erase_if(m_Rows, [&name](const Row& row) { return name == row.m_Name; });
        Apply();
    }
    // The named widget made of another module.
    void Retype(const GxWString& name, const GxWChar* module) {
        for (Row& row : m_Rows) {
            // Only the pointer is stored, so the module string must outlive this scope; place and
            // index stay as they were.
            if (name == row.m_Name) row.m_Module = module;
        }
        Apply();
    }

    // Layout records edited directly through this last only until the next Drop or Retype, since
    // Apply blanks them all.
    GxEngineTables& Tables() { return m_Tables.Tables(); }

private:
    void Apply() {
        DBUILayout& layouts = m_Tables.Tables().m_UILayout;
        // Blanking comes first because the list may have shrunk: after one of the 23 rows is
        // dropped, ids 1 to 22 are rewritten and record 23 would still hold its old widget.
        for (int32_t id = 0; id < layouts.GetRecordCapacity(); ++id) {
            if (DBUILayoutRecord* record = layouts.GetRecord(id)) *record = DBUILayoutRecord{};
        }
        int32_t id = 1;
        for (const Row& row : m_Rows) {
            DBUILayoutRecord* record = layouts.GetRecord(id);
            // Ids follow list order and are dealt out anew each time, so dropping the first row
            // moves vos_tip_enemyinfo from id 2 to 1.
            record->ID = id++;
            record->ParentName = row.m_Group;
            record->ModuleName = row.m_Module;
            record->TaskName = row.m_Name;
            record->TaskIndex = row.m_Index;
            record->Create = 1;
            record->Visible = 1;
            record->Enabled = 1;
            record->Left = row.m_Left;
            record->Top = 20.0f;
            record->OrderZ = 10000.0f;
        }
    }

    GxTestEngineTablesScope m_Tables;
    // The source for the layout table; change it and then call Apply, or the table keeps the
    // earlier rows.
    std::vector<Row> m_Rows;
};

// Deletes children before their parent. The loop ends only because a deleted child leaves its
// parent's list, which brings the next one to the front. The task must not be null.
inline void VosDeleteTaskSubtree(GxTaskBase* task) {
    while (GxTaskBase* child = task->GetFirstChild()) VosDeleteTaskSubtree(child);
    delete task;
}

// The old scene is gone before the new one is constructed, so the two never share the parent.
// Pointers to the old scene or its widgets dangle afterwards, and the parent must not lie inside
// the old subtree.
inline SeqVosBattle* VosRebuildBattleScene(SeqVosBattle* old, GxTaskBase* parent) {
    VosDeleteTaskSubtree(old);
    return new SeqVosBattle(parent);
}
