// What the drawing library adds to the battle scene's tree and widgets:
//   VosBattleViewParts       - the scene's parts of this library: camera (its
//                              follow mode raised), board, both overlays,
//                              hand-card trays, the input manager and the
//                              action-menu items' readiness; installed at
//                              start-up with VosInstallBattleViewParts
//   VosOpenCardActionMenu    - fills the five action-menu items for a card
//   VosLayoutCardActionMenu  - places the visible items and starts them
// The overlays and the manager know the scene from the build; the view and the
// camera are lent to them when the view is installed (VosInstallBattleView).
// Main thread only.
#pragma once

#include "game/battle/vos_battle_scene_parts.h"

class VosCardParam;

class VosBattleViewParts : public VosBattleSceneParts {
public:
    void BuildView(SeqVosBattle& battle, GxTaskFolder& view) override;
    GxTaskBase* BuildInputManager(SeqVosBattle& battle, GxTaskFolder& root) override;
    bool PrepareActionMenuItem(GxTaskUIBase& item) override;
};

// Installs the library's parts for every battle scene built from then on.
void VosInstallBattleViewParts();

void VosOpenCardActionMenu(SeqVosBattle& battle, VosCardParam* card);
void VosLayoutCardActionMenu(SeqVosBattle& battle);
