// Saving and loading a widget: the actor's keys, then the widget's under their
// member names. The hover time, the event listener and the drag state are not
// saved; a load starts them afresh.
#include "core/ui_widget_base.h"
#include "foundation/content_sync.h"

// Saving and loading share this one list, told apart by the Sync type, so a key or its place
// cannot differ between the two. A new field is added here once; the test of the saved keys lists
// the same order and has to be extended with it.
template <typename Sync, typename Self>
bool GxTaskUIBase::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Enabled", self.m_Enabled);
    sync.Value("m_Value", self.m_Value);
    sync.Value("m_Max", self.m_Max);
    sync.Value("m_Min", self.m_Min);
    sync.Value("m_Change", self.m_Change);
    sync.Value("m_GroupID", self.m_GroupID);
    sync.Value("m_ModuleID", self.m_ModuleID);
    sync.Value("m_Text", self.m_Text);
    sync.Value("m_Label", self.m_Label);
    sync.Value("m_SystemSoundID", self.m_SystemSoundID);
    sync.Value("m_AutoHelpTime", self.m_AutoHelpTime);
    sync.Value("m_Descript", self.m_Descript);
    sync.Value("m_Width", self.m_Width);
    sync.Value("m_Height", self.m_Height);
    sync.Value("m_ClientLeft", self.m_ClientLeft);
    sync.Value("m_ClientTop", self.m_ClientTop);
    sync.Value("m_ClientWidth", self.m_ClientWidth);
    sync.Value("m_ClientHeight", self.m_ClientHeight);
    sync.Value("m_ShapeType", self.m_ShapeType);
    sync.Value("m_AnimeSpeed", self.m_AnimeSpeed);
    sync.Value("m_ModalFlag", self.m_ModalFlag);
    sync.Value("m_ModalPriority", self.m_ModalPriority);
    sync.Value("m_TopMostFlag", self.m_TopMostFlag);
    sync.Value("m_ImageAlpha", self.m_ImageAlpha);
    sync.Value("m_EventState", self.m_EventState);
    sync.Value("m_HoverCount", self.m_HoverCount);
    sync.Value("m_EventReportFlags", self.m_EventReportFlags);
    sync.Value("m_EventBlockFlag", self.m_EventBlockFlag);
    sync.Value("m_MouseMoveBlockFlag", self.m_MouseMoveBlockFlag);
    sync.Value("m_AutoReleaseImageFlag", self.m_AutoReleaseImageFlag);
    sync.Value("m_LockCount", self.m_LockCount);
    return sync.Ok();
}

bool GxTaskUIBase::SaveState(GxContentWriterBase& writer) {
    const bool actorSaved = GxTaskActor::SaveState(writer);
    GxContentSyncWriter sync(writer);
    // SyncFields stands to the left of && so that the widget's keys are written even when the
    // actor's part failed. The result is true only if both parts succeeded.
    return SyncFields(sync, *this) && actorSaved;
}

bool GxTaskUIBase::LoadState(GxContentReaderBase& reader) {
    const bool actorLoaded = GxTaskActor::LoadState(reader);
    GxContentSyncReader sync(reader);
    const bool loaded = SyncFields(sync, *this);
    // This runs after a failed load too. m_HoverCount and m_EventState are among the loaded keys,
    // so a widget saved while hovered comes back hovered, with its rest time starting from 0.
    m_HoverTime = 0;
    m_DragState.Reset();
    return loaded && actorLoaded;
}
