/*
 * Keeps the installed movie channels in one atomic pointer, so a lookup racing an install gets
 * either the old or the new object.
 */
#include "core/movie_channels.h"

#include <atomic>

namespace {

std::atomic<GxMovieChannelsBase*> g_Channels{nullptr};

}  // namespace

GxMovieChannelsBase* GxGetMovieChannels(uint32_t channel) {
    return channel < GxMovieChannelsBase::kChannelCount ? g_Channels.load() : nullptr;
}

GxMovieChannelsBase* GxSetMovieChannels(GxMovieChannelsBase* channels) {
    return g_Channels.exchange(channels);
}
