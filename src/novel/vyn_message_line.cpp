/*
 * Records that a story line was shown and finds out whether it was shown before, through whichever
 * services VynGetServices holds at the moment of the call. The speaker's plate is looked up like
 * other resource files, and only the answer is kept, not the path.
 */
#include "novel/vyn_message_line.h"

#include "novel/seq_vyn_main.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"

namespace {

// Bit n of a script's read flags is its line n - 1.
int32_t ReadBit(int32_t line) {
    return line + 1;
}

}  // namespace

bool VynIsLineRead(const GxWString& script, int32_t line) {
    const VynPermanentDataBase* perman = VynGetServices().m_Perman;
    return perman && perman->IsReadMessageFlag(script, ReadBit(line));
}

void VynFinishLine(SeqVynMain* scene, const GxWString& script, int32_t line, const GxWString& name,
                   const GxWString& message, bool ignoreKinsoku, bool disableAutoNewline) {
    const VynServices& services = VynGetServices();
    if (services.m_Perman) services.m_Perman->SetReadMessageFlag(script, ReadBit(line));
    // Without game data the line has still been marked read above; only the backlog and the face
    // are left alone.
    if (!services.m_GameData) return;
    services.m_GameData->AddMessageLog(name, message, ignoreKinsoku, disableAutoNewline);
    if (scene) scene->SyncFace(services.m_GameData->GetFaceSyncMode());
}

bool VynNameImageExists(const GxWString& name) {
    GxWString path;
    return VynResolveResource(VynResourceKind::NameImage, VynResourceFolder(VynResourceKind::NameImage), name,
                              &path);
}
