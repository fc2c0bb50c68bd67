// The movie manager: four numbered slots, each holding the player of one
// movie, and the free functions through which the rest of the engine plays
// movies by slot. All of it runs on the main thread.
//   GxMovieManager, GxMovieGetManager, GxMovieSetManager, GxMovieInit,
//   GxMovieTerm, GxMovieOpen, GxMovieClose, GxMoviePlay, GxMovieStop,
//   GxMovieStopAll, GxMovieSetLoopStart, GxMovieSeek, GxMovieGetPosition,
//   GxMovieGetLoopsLeft, GxMovieUpdateAll, GxMovieGetPlayer
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sys/wide_string.h"
#include "sound/movie/movie_player.h"

class GxMovieManager {
public:
    static constexpr int32_t kSlots = 4;

    GxMovieManager() = default;
    ~GxMovieManager() { Term(); }
    GxMovieManager(const GxMovieManager&) = delete;
    GxMovieManager& operator=(const GxMovieManager&) = delete;

    // Empties the slots. There is no system library to start here: always true.
    bool Init();
    void Term();
    // Closes the slot, makes a player, opens the file in it and keeps it in
    // the slot even when that failed (it then plays nothing); Open's result.
    bool Open(int32_t slot, const GxWString& fileName, GxTextureMovie* texture, int32_t option, bool dynamic);
    void Close(int32_t slot);
    // False for an empty slot. Slots outside 0-3 count as empty.
    bool Play(int32_t slot, int32_t loops, int32_t volume);
    bool Stop(int32_t slot);
    bool StopAll();
    void SetLoopStart(int32_t slot, double seconds);
    bool Seek(int32_t slot, double seconds);
    double GetPosition(int32_t slot);
    int32_t GetLoopsLeft(int32_t slot);
    bool UpdateAll();
    // The slot's player, or null (the sound front sets the volume of every
    // playing movie through it).
    GxMoviePlayerBase* GetPlayer(int32_t slot);

private:
    std::unique_ptr<GxMoviePlayerBase> m_Players[kSlots];
};

// The manager the functions below use: the one installed by a test, else a
// process-wide one.
GxMovieManager& GxMovieGetManager();
// Installs a manager (not owned); null goes back to the process-wide one.
void GxMovieSetManager(GxMovieManager* manager);

bool GxMovieInit();
void GxMovieTerm();
bool GxMovieOpen(int32_t slot, const GxWString& fileName, GxTextureMovie* texture, int32_t option,
                 bool dynamic);
void GxMovieClose(int32_t slot);
bool GxMoviePlay(int32_t slot, int32_t loops, int32_t volume);
bool GxMovieStop(int32_t slot);
bool GxMovieStopAll();
void GxMovieSetLoopStart(int32_t slot, double seconds);
bool GxMovieSeek(int32_t slot, double seconds);
double GxMovieGetPosition(int32_t slot);
int32_t GxMovieGetLoopsLeft(int32_t slot);
bool GxMovieUpdateAll();
// Whether a movie player is open in any slot.
bool GxMovieAnyOpen();
GxMoviePlayerBase* GxMovieGetPlayer(int32_t slot);
