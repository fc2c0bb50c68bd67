// GxMovieChannelsBase: the movie playback that layers use. Movies are played
// by the sound library, above the core, in four channels (0 to 3; layers use
// 1 and 2), each decoding one file into a movie texture. The program installs
// the sound library's channels at set-up (GxSetMovieChannels); without them no
// movie opens or plays. The channels skip every movie while the system
// configuration's no-movie switch is on.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxMoviePlayerBase;
class GxTextureMovie;

class GxMovieChannelsBase {
public:
    static constexpr uint32_t kChannelCount = 4;

    virtual ~GxMovieChannelsBase() = default;
    // Closes what the channel held and opens the file into the texture;
    // whether the movie opened.
    virtual bool Open(uint32_t channel, const GxWString& fileName, GxTextureMovie* texture) = 0;
    // Where a looping movie returns at its end.
    virtual void SetLoopStart(uint32_t channel, double seconds) = 0;
    // Starts the channel's player with that many further loops at the volume.
    virtual void Play(uint32_t channel, int32_t loopCount, int32_t volume) = 0;
    // False for an empty channel.
    virtual bool Seek(uint32_t channel, double seconds) = 0;
    virtual void Stop(uint32_t channel) = 0;
    // Closes and deletes the channel's player.
    virtual void Close(uint32_t channel) = 0;
    // Seconds; 0 for an empty channel.
    virtual double GetPosition(uint32_t channel) = 0;
    // Loops still to play while the player plays, else 0.
    virtual int32_t GetLoopsLeft(uint32_t channel) = 0;
    // The channel's player, or null.
    virtual GxMoviePlayerBase* GetPlayer(uint32_t channel) = 0;
    // The channel's player reports that it plays.
    virtual bool IsPlaying(uint32_t channel) = 0;
};

// The installed channels for a channel number 0 to 3; null without channels
// or for another number.
GxMovieChannelsBase* GxGetMovieChannels(uint32_t channel);
// Installs the channels (not owned; null removes them); returns the previous ones.
GxMovieChannelsBase* GxSetMovieChannels(GxMovieChannelsBase* channels);
