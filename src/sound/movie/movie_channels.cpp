/*
 * Carries the core's channel calls over to the movie manager's free functions. Each call turns its
 * unsigned channel number into a signed slot number and passes it on; no state is kept here, so
 * the players and their lifetime belong to the manager.
 */
#include "sound/movie/movie_channels.h"

#include "sound/movie/movie_manager.h"

namespace {

// Channel numbers past the slots stay past them (the manager treats them as empty).
int32_t Slot(uint32_t channel) {
    // Compared while still unsigned, so 0xFFFFFFFF fails the test like other large numbers and
    // becomes -1, which the manager rejects.
    return channel < GxMovieChannelsBase::kChannelCount ? static_cast<int32_t>(channel) : -1;
}

}  // namespace

bool GxMovieChannels::Open(uint32_t channel, const GxWString& fileName, GxTextureMovie* texture) {
    return GxMovieOpen(Slot(channel), fileName, texture, 1, false);
}

void GxMovieChannels::SetLoopStart(uint32_t channel, double seconds) {
    GxMovieSetLoopStart(Slot(channel), seconds);
}

void GxMovieChannels::Play(uint32_t channel, int32_t loopCount, int32_t volume) {
    GxMoviePlay(Slot(channel), loopCount, volume);
}

bool GxMovieChannels::Seek(uint32_t channel, double seconds) {
    return GxMovieSeek(Slot(channel), seconds);
}

void GxMovieChannels::Stop(uint32_t channel) {
    GxMovieStop(Slot(channel));
}

void GxMovieChannels::Close(uint32_t channel) {
    GxMovieClose(Slot(channel));
}

double GxMovieChannels::GetPosition(uint32_t channel) {
    return GxMovieGetPosition(Slot(channel));
}

int32_t GxMovieChannels::GetLoopsLeft(uint32_t channel) {
    return GxMovieGetLoopsLeft(Slot(channel));
}

GxMoviePlayerBase* GxMovieChannels::GetPlayer(uint32_t channel) {
    return GxMovieGetPlayer(Slot(channel));
}

bool GxMovieChannels::IsPlaying(uint32_t channel) {
    GxMoviePlayerBase* player = GetPlayer(channel);
    // A channel can hold a player that is stopped or failed to open, so having one is not enough.
    return player && player->IsPlaying();
}
