// GxTaskLayer: the actor that shows a picture: a background, an event picture,
// a standing character, a layered 2D animation, one pattern of an image-set
// image, a solid colour. It holds two contents (layer_content.h): every load
// makes the other one current and fills it, and for a fade time of 1 ms or more
// the old content fades out under the new one (the cross-fade). A layer can
// also shake. Scenes and modules create layers and load content into them by
// name; the subtree operations (layer_tree.h) apply one operation to every
// layer below a task.
//   GxTaskLayer
//   GxLayerTransitWeights - the weights of the two contents during a cross-fade
//   GxLayerMotionFrame    - the frame an animation content shows
// By file: task_layer.cpp (loads, sub-layers, shake, update), task_layer_draw.cpp,
// task_layer_state.cpp (saving and loading).
#pragma once

#include <cstdint>
#include <vector>

#include "core/actor_params.h"
#include "core/layer_content.h"
#include "core/task_actor.h"

class GxMoviePlayerBase;

// Task type of every layer.
constexpr int32_t kGxTaskTypeLayer = 1;
// The render list layers draw in.
constexpr int32_t kGxLayerRenderList = 5;

class GxTaskLayer : public GxTaskActor {
public:
    static constexpr int32_t kScreenWidth = 1280;
    static constexpr int32_t kScreenHeight = 720;

    GxTaskLayer(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    ~GxTaskLayer() override;

    // Actions, a finished movie's unload, world matrices, shake, frame counts
    // and the cross-fade's time.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still while no action, cross-fade or shake runs and the contents are
    // pictures or colours (an animation or a movie plays by itself).
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // Render list 5 at m_OrderZ, ascending.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t GetContentWidth() const override;
    int32_t GetContentHeight() const override;
    // The actor's keys, both contents, then the layer's own keys.
    bool SaveState(GxContentWriterBase& writer) override;
    // Reads what SaveState wrote and makes both contents' resources again.
    bool LoadState(GxContentReaderBase& reader) override;

    virtual int32_t GetLayerType() const { return m_LayerType; }
    virtual void SetLayerType(int32_t type) { m_LayerType = type; }

    // Every load below (and Unload) completes the queued actions, makes the
    // other content current, clears it and fills it; with fadeTime >= 1 the
    // old content then fades out over fadeTime ms, otherwise it is cleared at
    // once. A fill that fails leaves the cross-fade as it was.

    // A motion of an animation project. An empty motionGroupName takes the
    // project's first group and receives its name.
    virtual bool LoadNcAnimation(const GxWString& fileName, const GxWString& imageSetName,
                                 GxWString& motionGroupName, const GxWString& motionName, int32_t startFrame,
                                 int32_t fadeTime);
    // One pattern of an image of an image set; true when the image exists.
    virtual bool LoadImagePattern(const GxWString& imageSetName, const GxWString& imageName,
                                  int32_t patternIndex, int32_t fadeTime);
    // An image file; a missing file shows the configuration's placeholder
    // image and prints its name over it. The result of making the picture.
    virtual bool LoadImage(const GxWString& fileName, int32_t fadeTime);
    // A colour (0xAARRGGBB) over the whole screen.
    virtual bool LoadSolidColor(uint32_t argb, int32_t fadeTime);
    // A movie drawn into a width x height texture, played in channel 1 or 2
    // (by content slot). With playAndDisappear it starts at once and the layer
    // unloads itself (over the automatic-unload time) when it has ended.
    // loopCount counts plays; the channel gets the further loops.
    virtual bool LoadMovie(const GxWString& fileName, int32_t width, int32_t height, int32_t loopCount,
                           double loopStartPos, int32_t volume, bool playAndDisappear, int32_t fadeTime);
    // An empty 32-bit texture of the size.
    virtual bool CreateBlankTexture(int32_t width, int32_t height, int32_t fadeTime);
    // A texture of one file, or of several image files blended over the first.
    virtual bool LoadTexture(const GxWString& fileName, int32_t fadeTime);
    virtual bool LoadTextureFiles(const std::vector<GxWString>& fileNames, int32_t fadeTime);
    // Fades the current content out to nothing.
    virtual void Unload(int32_t fadeTime);

    // Loads the image of a sub-layer of the current content (it stays hidden);
    // false with a report for an index that has none.
    virtual bool LoadSubLayer(const GxWString& fileName, int32_t index);
    // m_Visible of a sub-layer of the current content (and of the other
    // content's sub-layer of the same index); false with a report for an
    // index that has none.
    virtual bool ShowSubLayer(int32_t index);
    virtual bool HideSubLayer(int32_t index);
    virtual bool IsSubLayerVisible(int32_t index) const;

    // Stops the shake, resets the automatic-unload time, the cross-fade curve
    // and the placeholder flag, and clears both contents. A running cross-fade
    // keeps its flag.
    virtual void Clear();
    virtual GxLayerContent& GetCurrentContent() { return m_Contents[m_IndexPos]; }
    virtual GxLayerContent& GetOtherContent() { return m_Contents[1 - m_IndexPos]; }
    const GxLayerContent& GetCurrentContent() const { return m_Contents[m_IndexPos]; }
    const GxLayerContent& GetOtherContent() const { return m_Contents[1 - m_IndexPos]; }
    // The current content holds its resource (a solid colour holds none).
    virtual bool HasContent() const;

    // The current content's movie channel: stop, (re)start from its loop
    // settings, the player, whether it plays, its position in seconds.
    virtual void StopMovie();
    virtual bool PlayMovie(int32_t volume);
    virtual GxMoviePlayerBase* GetMoviePlayer();
    virtual bool IsMoviePlaying();
    virtual double GetMoviePosition();

    // amplitude x and y in pixels; milliseconds below 0 shake until StopShake.
    virtual void StartShake(const GxVector3& amplitude, int32_t milliseconds);
    virtual void StopShake();
    virtual bool IsTransiting() const { return m_Transit.m_Transit; }
    // Ends a running cross-fade at once, clearing the other content; false when none runs.
    virtual bool EndTransit();
    virtual void SetMovieAutoDisappearTime(int32_t milliseconds) { m_MovieAutoDisappearTime = milliseconds; }
    virtual int32_t GetMovieAutoDisappearTime() const { return m_MovieAutoDisappearTime; }
    virtual void SetLocalTransitMode(int32_t mode) { m_LocalTransitMode = mode; }
    virtual int32_t GetLocalTransitMode() const { return m_LocalTransitMode; }
    // Places the content in the middle of the 1280 x 720 screen.
    virtual void CenterOnScreen();

    int32_t GetIndexPos() const { return m_IndexPos; }
    const GxTransitParam& GetTransit() const { return m_Transit; }
    bool IsShaking() const { return m_Shake; }
    const GxVector3& GetShakeAmplitude() const { return m_ShakeAmplitude; }
    int32_t GetShakeTimeLeft() const { return m_ShakeTimeLeft; }
    // The last image load fell back to the placeholder image.
    bool IsShowingPlaceholder() const { return m_Placeholder; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    // The layer's part of a wake (GetNextWake).
    int64_t LayerWake() const;

private:
    // Steps 1 to 3 of a load: flush, swap, clear the new current content.
    GxLayerContent& BeginLoad();
    // Step 5: the cross-fade of fadeTime, or the old content cleared at once.
    void FinishLoad(int32_t fadeTime);
    // The sub-layer of the current content, or null with a report.
    bool SetSubLayerVisible(int32_t index, bool visible);
    // Kinds 3, 6 and 8: the picture's size; others 0 x 0.
    void GetContentSize(int32_t* width, int32_t* height) const;
    // The start of a load that makes its picture after the clear.
    GxLayerContent& BeginClearedLoad();
    void UpdateWorldMatrix(GxLayerContent& content);
    void UpdateShake(int64_t elapsed);
    void DrawContent(GxLayerContent& content, float weight);
    void DrawAnimation(GxLayerContent& content, uint32_t diffuse, uint32_t additive, uint32_t blendMode);
    void DrawSubLayers(GxLayerContent& content, float x, float y, uint32_t blendMode);

    GxLayerContent m_Contents[2];
    int32_t m_LayerType = 0;
    int32_t m_IndexPos = 0;
    GxTransitParam m_Transit;
    bool m_Shake = false;
    GxVector3 m_ShakeAmplitude;
    int32_t m_ShakeTimeLeft = 0;
    int32_t m_ShakeTimeTotal = 0;
    int32_t m_MovieAutoDisappearTime = 0;
    int32_t m_LocalTransitMode = 1;
    bool m_Placeholder = false;
};

// The frame of a motion of motionFrames frames that a content shows after
// frameCount frames: frameCount modulo motionFrames, never negative; 0 for a
// motion without frames.
int32_t GxLayerMotionFrame(int32_t frameCount, int32_t motionFrames);
// The cross-fade's progress (0 to 1; 1 when its total is below 1).
float GxLayerTransitProgress(const GxTransitParam& transit);
// The weights of the old and the new content at progress p under a cross-fade
// curve (1 and 2 bend the sum above 1 in the middle, 3 fades out and then in,
// any other is linear).
void GxLayerTransitWeights(int32_t mode, float p, float* oldWeight, float* newWeight);
