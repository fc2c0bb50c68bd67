#include "game/core/vos_user_config.h"

#include "foundation/content_sync.h"
#include "foundation/log.h"

template <typename Sync, typename Self>
bool VosUserConfig::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_EnableCardReverse", self.m_EnableCardReverse);
    sync.Value("m_EnableBattleVoice", self.m_EnableBattleVoice);
    sync.Value("m_Battle_FightStagingCut", self.m_Battle_FightStagingCut);
    sync.Value("m_EnableSpecialSkillEffect", self.m_EnableSpecialSkillEffect);
    sync.Value("m_Battle_GameSpeed", self.m_Battle_GameSpeed);
    sync.Value("m_EnableWaitClickUsingSpell", self.m_EnableWaitClickUsingSpell);
    sync.Value("m_Dungeon_WalkSpeed", self.m_Dungeon_WalkSpeed);
    sync.Value("m_Dungeon_UseOperationGuide", self.m_Dungeon_UseOperationGuide);
    sync.Value("m_Dungeon_ControlMode", self.m_Dungeon_ControlMode);
    sync.Value("m_MipMapFilter", self.m_MipMapFilter);
    if constexpr (Sync::kWriting) {
        sync.Value("m_TextureFilter", self.m_TextureFilter);
    } else {
        self.m_TextureFilter = sync.GetReader().GetS32("m_TextureFilter");
    }
    sync.Value("m_CameraReverseUpDown", self.m_CameraReverseUpDown);
    sync.Value("m_CameraReverseLeftRight", self.m_CameraReverseLeftRight);
    if constexpr (!Sync::kWriting) {
        // The speed divides every staging length of a battle: below 1 it would stop them.
        if (self.m_Battle_GameSpeed < 1) self.m_Battle_GameSpeed = 1;
        // The filter goes to the 3D views as a filter type: only linear and
        // anisotropic are offered, and a failed read leaves 0 (no filtering).
        if (self.m_TextureFilter != 2 && self.m_TextureFilter != 3) self.m_TextureFilter = 3;
    }
    return sync.Ok();
}

bool VosUserConfig::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool VosUserConfig::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    if (SyncFields(sync, *this)) return true;
    GxPrintError(u"%s/%s\n", u"VosUserConfig::Read", u"the card game's settings are damaged");
    return false;
}
