// GxMovieChannels: the movie channels the core's layers play through
// (core/movie_channels.h), served by the movie manager's slots. The program
// installs one with GxSetMovieChannels at set-up.
#pragma once

#include "core/movie_channels.h"

class GxMovieChannels final : public GxMovieChannelsBase {
public:
    // Opens as the layers ask: option 1, a texture that is not dynamic.
    bool Open(uint32_t channel, const GxWString& fileName, GxTextureMovie* texture) override;
    void SetLoopStart(uint32_t channel, double seconds) override;
    void Play(uint32_t channel, int32_t loopCount, int32_t volume) override;
    bool Seek(uint32_t channel, double seconds) override;
    void Stop(uint32_t channel) override;
    void Close(uint32_t channel) override;
    double GetPosition(uint32_t channel) override;
    int32_t GetLoopsLeft(uint32_t channel) override;
    GxMoviePlayerBase* GetPlayer(uint32_t channel) override;
    bool IsPlaying(uint32_t channel) override;
};
