// Movie players: the interface the manager's slots hold, and the player of a
// movie file, which builds a media graph from the file (read through the file
// layer), the reader and the texture renderer.
//   GxMoviePlayerBase, GxMoviePlayerFile, GxMovieSubtypeFromExtension
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/media_graph.h"
#include "platform/sys/wide_string.h"
#include "sound/movie/movie_renderer.h"
#include "sound/movie/movie_source.h"

class GxGpuTexture;
class GxTextureMovie;

class GxMoviePlayerBase {
public:
    virtual ~GxMoviePlayerBase() = default;
    virtual void Close() = 0;
    // loops: further passes after the first (0 once, negative endless);
    // volume: hundredths of a decibel.
    virtual bool Play(int32_t loops, int32_t volume) = 0;
    virtual bool Stop() = 0;
    virtual void SetVolume(int32_t volume) = 0;
    virtual void SetRate(double rate) = 0;
    virtual void SetLoopStart(double seconds) = 0;
    virtual double GetLoopStart() = 0;
    virtual double GetStopTime() = 0;
    virtual double GetDuration() = 0;
    virtual double GetPosition() = 0;
    virtual int32_t GetLoopsLeft() = 0;
    virtual bool Seek(double seconds) = 0;
    virtual void GetUVScale(float* u, float* v) = 0;
    virtual int32_t GetVideoWidth() = 0;
    virtual int32_t GetVideoHeight() = 0;
    virtual int32_t GetVideoPitch() = 0;
    // The oldest pending graph event, waiting up to the time-out; kAbort when none.
    virtual GxSysMediaResult GetEvent(GxSysMediaEvent* event, uint32_t timeoutMs) = 0;
    // Once per main-loop pass: the end of the stream loops or stops the movie.
    virtual void Update() = 0;
    virtual bool IsPlaying() = 0;
    virtual GxGpuTexture* GetD3DTexture() = 0;
    virtual GxTextureMovie* GetTexture() = 0;
};

// The container a file extension names (with its dot, case ignored); None
// for an extension movies cannot have.
GxSysMediaSubtype GxMovieSubtypeFromExtension(const GxWString& extension);

class GxMoviePlayerFile : public GxMoviePlayerBase {
public:
    GxMoviePlayerFile() = default;
    ~GxMoviePlayerFile() override;

    // Builds the graph: the file's stream and reader, the renderer on the
    // texture (null: the renderer makes its own), the streams connected. A
    // failure leaves what was built for the next Close; the player then plays
    // nothing.
    bool Open(const GxWString& fileName, GxTextureMovie* texture, int32_t option, bool dynamic);

    void Close() override;
    bool Play(int32_t loops, int32_t volume) override;
    bool Stop() override;
    void SetVolume(int32_t volume) override;
    void SetRate(double rate) override;
    void SetLoopStart(double seconds) override { m_LoopStart = seconds; }
    double GetLoopStart() override { return m_LoopStart; }
    double GetStopTime() override;
    double GetDuration() override;
    double GetPosition() override;
    int32_t GetLoopsLeft() override { return m_Playing ? m_LoopsLeft : 0; }
    bool Seek(double seconds) override;
    void GetUVScale(float* u, float* v) override;
    int32_t GetVideoWidth() override { return m_VideoWidth; }
    int32_t GetVideoHeight() override { return m_VideoHeight; }
    int32_t GetVideoPitch() override { return m_VideoPitch; }
    GxSysMediaResult GetEvent(GxSysMediaEvent* event, uint32_t timeoutMs) override;
    void Update() override;
    bool IsPlaying() override { return m_Playing; }
    GxGpuTexture* GetD3DTexture() override;
    GxTextureMovie* GetTexture() override;

    // The graph once Open has built it (tests wait on it); null otherwise.
    GxSysMediaGraph* GetGraph() { return m_Built ? m_Graph.get() : nullptr; }
    GxSysMediaSubtype GetSubtype() const { return m_MediaType.subtype; }

private:
    std::unique_ptr<GxMovieSourceFilterFile> m_Source;
    std::unique_ptr<GxMovieReader> m_Reader;
    std::unique_ptr<GxSysMediaGraph> m_Graph;
    std::unique_ptr<GxMovieRenderer> m_Renderer;
    bool m_BasicAudio = false;  // the movie has sound whose volume can be set
    bool m_Built = false;       // Open succeeded
    GxSysMediaType m_MediaType;
    bool m_Playing = false;
    int32_t m_LoopsLeft = 0;
    int32_t m_VideoWidth = 0;
    int32_t m_VideoHeight = 0;
    int32_t m_VideoPitch = 0;
    float m_UVScale[2] = {0.0f, 0.0f};
    double m_LoopStart = 0.0;
};
