// The parts of the battle scene's task tree whose classes live above the
// battle's rules (camera, board, overlays, input manager, action-menu items):
//   VosBattleSceneParts    - what the scene asks of them while it builds its tree
//   VosSetBattleSceneParts - which parts the scene builds with (the drawing
//                            library installs its own at start-up)
// Without parts the scene builds its tree with gaps where they go, as a
// headless battle needs none of them.
#pragma once

class GxTaskBase;
class GxTaskFolder;
class GxTaskUIBase;
class SeqVosBattle;

class VosBattleSceneParts {
public:
    virtual ~VosBattleSceneParts() = default;

    // The camera, the board, the overlays and the hand-card trays, in that
    // order, under the view folder.
    virtual void BuildView(SeqVosBattle& battle, GxTaskFolder& view) = 0;
    // The card and target input manager under the scene's root; null when
    // it cannot be built.
    virtual GxTaskBase* BuildInputManager(SeqVosBattle& battle, GxTaskFolder& root) = 0;
    // Readies one action-menu item: false when the widget is not an item.
    virtual bool PrepareActionMenuItem(GxTaskUIBase& item) = 0;
};

// Returns the parts installed before; null installs none.
VosBattleSceneParts* VosSetBattleSceneParts(VosBattleSceneParts* parts);
VosBattleSceneParts* VosGetBattleSceneParts();
