// The card game's own settings, stored inside the engine's user settings file
// after the engine's: battle presentation and speed, dungeon movement, texture
// filtering of the 3D views, camera inversion.
#pragma once

#include <cstdint>

class GxContentWriterBase;
class GxContentReaderBase;

struct VosUserConfig {
    bool m_EnableCardReverse = true;
    bool m_EnableBattleVoice = true;
    bool m_Battle_FightStagingCut = false;
    bool m_EnableSpecialSkillEffect = true;
    int32_t m_Battle_GameSpeed = 1;  // logic steps per frame of a battle, 1 or 2
    bool m_EnableWaitClickUsingSpell = true;
    int32_t m_Dungeon_WalkSpeed = 1;
    bool m_Dungeon_UseOperationGuide = true;
    int32_t m_Dungeon_ControlMode = 0;
    bool m_MipMapFilter = true;
    int32_t m_TextureFilter = 3;  // 2 linear, 3 anisotropic
    bool m_CameraReverseUpDown = false;
    bool m_CameraReverseLeftRight = false;

    virtual ~VosUserConfig() = default;

    void Reset() { *this = VosUserConfig{}; }
    // True when the stream counted no error. A failed read keeps the field's
    // value; the texture filter, read by value, becomes 3 when it fails or
    // holds anything but 2 or 3.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};
