// GxNovelSceneBase: what the save data asks of the novel module's main scene
// "SeqVynMain": its resets, the placing of its name window and its global
// fade. The novel module's scene implements it beside its scene base, so the
// save data finds it by name with GxFindNovelScene; a game without that scene
// simply has nothing to reset. The names of the scene's tasks that a saved
// game stores are here too, for both sides to use.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxTaskManage;

inline constexpr GxWChar kGxNovelSceneName[] = u"SeqVynMain";
// The six layers a saved game stores, in the stored order.
inline constexpr const GxWChar* kGxNovelSavedLayerNames[] = {
    u"$VISUAL:SeqVynMain",     u"$BGLAYER:SeqVynMain",     u"$BGWLAYER:SeqVynMain",
    u"$MOVIELAYER:SeqVynMain", u"$GLOBALFLASH:SeqVynMain", u"$GLOBALFADE:SeqVynMain",
};
// The folder of the standing pictures, one child layer per character.
inline constexpr GxWChar kGxNovelStandFolderName[] = u"$STAND:SeqVynMain";
// The windows a saved game stores, in the stored order.
inline constexpr GxWChar kGxNovelMessageWindowName[] = u"$MESWIN:SeqVynMain";
inline constexpr GxWChar kGxNovelNameWindowName[] = u"$NAMEWIN:SeqVynMain";
inline constexpr const GxWChar* kGxNovelSavedWindowNames[] = {
    kGxNovelMessageWindowName, kGxNovelNameWindowName,   u"$NAMEIMAGE:SeqVynMain",
    u"tip_facewindow",         u"$FACELAYER:SeqVynMain",
};
// The choice buttons: local name and local index 1-10 in this folder.
inline constexpr GxWChar kGxNovelSelectFolderName[] = u"$SELECT:SeqVynMain";
inline constexpr GxWChar kGxNovelSelectButtonName[] = u"btn_select";

class GxNovelSceneBase {
public:
    virtual ~GxNovelSceneBase() = default;

    // Before a new game or a load: windows, choice buttons and layers back to
    // their start (it resets the visuals with auto and skip mode stopped).
    virtual void ResetWindows() = 0;
    // The layers and windows back to their start; auto and skip mode stop as asked.
    virtual void ResetVisual(bool stopAuto, bool stopSkip) = 0;
    // Moves the name window to its position with or without the face shown.
    virtual void UpdateNameWindowPos() = 0;
    // After a load: the message window's letter margin, and the opacity
    // (0-255) of the message and name windows.
    virtual void ApplyWindowLook(int32_t letterMarginWidth, int32_t windowOpacity) = 0;
    // The global fade layer towards opaque black over the time; 0: at once.
    virtual void GlobalFadeOut(int32_t milliseconds) = 0;
};

// The task named "SeqVynMain" as the novel scene, or null when there is none
// or it is not one.
GxNovelSceneBase* GxFindNovelScene(const GxTaskManage* manager);
