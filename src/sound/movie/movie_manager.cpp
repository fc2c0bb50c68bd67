/*
 * Keeps one movie player per numbered slot and forwards calls to it. Calls on a slot go through a
 * range check and a null check, so a bad or empty slot yields false, 0 or null. The free functions
 * at the end act on the installed manager, or on a process-wide one made at first use. The main
 * loop has to call the update regularly, since that is where players notice the end of a movie.
 */
#include "sound/movie/movie_manager.h"

namespace {

GxMovieManager* g_Installed = nullptr;

bool ValidSlot(int32_t slot) {
    return slot >= 0 && slot < GxMovieManager::kSlots;
}

}  // namespace

bool GxMovieManager::Init() {
    // Players still held are destroyed here; a GxMoviePlayerFile closes itself in its destructor.
    for (auto& player : m_Players) player.reset();
    return true;
}

void GxMovieManager::Term() {
    for (int32_t slot = 0; slot < kSlots; ++slot) Close(slot);
}

bool GxMovieManager::Open(int32_t slot, const GxWString& fileName, GxTextureMovie* texture, int32_t option,
                          bool dynamic) {
    if (!ValidSlot(slot)) return false;
    // The old player is closed before the new one is made, so the two never have their files and
    // media threads open together.
    Close(slot);
    auto player = std::make_unique<GxMoviePlayerFile>();
    // The result is kept in a local because `player` is null after the move below.
    const bool opened = player->Open(fileName, texture, option, dynamic);
    m_Players[slot] = std::move(player);
    return opened;
}

void GxMovieManager::Close(int32_t slot) {
    if (!ValidSlot(slot) || !m_Players[slot]) return;
    m_Players[slot]->Close();
    m_Players[slot].reset();
}

GxMoviePlayerBase* GxMovieManager::GetPlayer(int32_t slot) {
    // The shared range and null check: the calls below rely on getting null for a bad slot as well
    // as for an empty one.
    return ValidSlot(slot) ? m_Players[slot].get() : nullptr;
}

bool GxMovieManager::Play(int32_t slot, int32_t loops, int32_t volume) {
    GxMoviePlayerBase* player = GetPlayer(slot);
    return player && player->Play(loops, volume);
}

bool GxMovieManager::Stop(int32_t slot) {
    GxMoviePlayerBase* player = GetPlayer(slot);
    return player && player->Stop();
}

bool GxMovieManager::StopAll() {
    for (auto& player : m_Players) {
        if (player) player->Stop();
    }
    return true;
}

void GxMovieManager::SetLoopStart(int32_t slot, double seconds) {
    if (GxMoviePlayerBase* player = GetPlayer(slot)) player->SetLoopStart(seconds);
}

bool GxMovieManager::Seek(int32_t slot, double seconds) {
    GxMoviePlayerBase* player = GetPlayer(slot);
    if (!player) return false;
    // The player's own result is not passed on; true says that the slot holds a player.
    player->Seek(seconds);
    return true;
}

double GxMovieManager::GetPosition(int32_t slot) {
    GxMoviePlayerBase* player = GetPlayer(slot);
    return player ? player->GetPosition() : 0.0;
}

int32_t GxMovieManager::GetLoopsLeft(int32_t slot) {
    GxMoviePlayerBase* player = GetPlayer(slot);
    return player ? player->GetLoopsLeft() : 0;
}

bool GxMovieManager::UpdateAll() {
    for (auto& player : m_Players) {
        // A GxMoviePlayerFile takes at most one event from its graph per call, so several waiting
        // events need several updates.
        if (player) player->Update();
    }
    return true;
}

GxMovieManager& GxMovieGetManager() {
    if (g_Installed) return *g_Installed;
    // Never destroyed: players may still be closed from static destructors.
    static GxMovieManager* process = new GxMovieManager();
    return *process;
}

void GxMovieSetManager(GxMovieManager* manager) {
    // Players stay in the manager that opened them; a slot number used after the switch refers to
    // the new manager's slots. Pass null before destroying an installed manager, since just the
    // pointer is kept.
    g_Installed = manager;
}

bool GxMovieInit() {
    return GxMovieGetManager().Init();
}
void GxMovieTerm() {
    GxMovieGetManager().Term();
}
bool GxMovieOpen(int32_t slot, const GxWString& fileName, GxTextureMovie* texture, int32_t option,
                 bool dynamic) {
    return GxMovieGetManager().Open(slot, fileName, texture, option, dynamic);
}
void GxMovieClose(int32_t slot) {
    GxMovieGetManager().Close(slot);
}
bool GxMoviePlay(int32_t slot, int32_t loops, int32_t volume) {
    return GxMovieGetManager().Play(slot, loops, volume);
}
bool GxMovieStop(int32_t slot) {
    return GxMovieGetManager().Stop(slot);
}
bool GxMovieStopAll() {
    return GxMovieGetManager().StopAll();
}
void GxMovieSetLoopStart(int32_t slot, double seconds) {
    GxMovieGetManager().SetLoopStart(slot, seconds);
}
bool GxMovieSeek(int32_t slot, double seconds) {
    return GxMovieGetManager().Seek(slot, seconds);
}
double GxMovieGetPosition(int32_t slot) {
    return GxMovieGetManager().GetPosition(slot);
}
int32_t GxMovieGetLoopsLeft(int32_t slot) {
    return GxMovieGetManager().GetLoopsLeft(slot);
}
bool GxMovieUpdateAll() {
    return GxMovieGetManager().UpdateAll();
}
bool GxMovieAnyOpen() {
    for (int32_t slot = 0; slot < GxMovieManager::kSlots; ++slot) {
        // A slot whose file failed to open counts too, because Open keeps its player.
        if (GxMovieGetManager().GetPlayer(slot)) return true;
    }
    return false;
}
GxMoviePlayerBase* GxMovieGetPlayer(int32_t slot) {
    return GxMovieGetManager().GetPlayer(slot);
}
