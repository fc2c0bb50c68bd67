// Panels: the frames, backgrounds and containers of the screens.
//   GxUIFreeTexture          - the free texture a panel shows (an image file of any size)
//   GxUIPanel                - what the two kinds of panel share
//   GxTaskUIPanelFx          - one free texture
//   GxTaskUIAutoHidePanelFx  - a free-texture panel that fades out (or in) under the cursor
//   GxTaskUIPanelIs          - one cell of an image-set image
//   GxTaskUIAnimePanelIs     - the cells of one image in turn, as a flip-book
// Panels take the hover and the press by their whole bounds and consume moves
// over them. The screen catcher, which shares the free texture, is in ui_screen.h.
#pragma once

#include <cstdint>

#include "core/ui_widget_base.h"
#include "ui/ui_image_widget.h"

class GxTextureFlex;
struct GxNcOriginImage;

class GxUIFreeTexture {
public:
    GxUIFreeTexture() = default;
    ~GxUIFreeTexture() { Release(); }
    GxUIFreeTexture(const GxUIFreeTexture&) = delete;
    GxUIFreeTexture& operator=(const GxUIFreeTexture&) = delete;

    // ImageSetName + ImageName + ".png" (the set name serves as the folder);
    // empty when the module names no image.
    void TakeModule(const DBUIModuleRecord& record);
    // The file's texture from the flex-texture factory; the widget takes its
    // image size (0 by 0 when nothing loads) and a client width (height) of 0
    // becomes that less twice the client left (top). True when a texture loaded.
    bool Load(GxTaskUIBase& widget);
    // Hands the texture back.
    void Release();
    // The texture at (x, y) with the actor's scale, rotation, centre, colours
    // (colour 0 faded by imageAlpha) and blend mode; nothing without a texture.
    void Draw(const GxTaskActor& actor, float x, float y, int32_t imageAlpha) const;

    GxTextureFlex* GetTexture() const { return m_Texture; }

    GxWString m_ImageName;  // the file; empty: none

private:
    GxTextureFlex* m_Texture = nullptr;
};

// What the free-texture and image-set panels share: the hover and the press
// by the whole bounds, moves over them consumed, the help tip, the widget's
// own wake, and a loaded state that lets the picture go. `Self` is the panel;
// its SyncFields are the saved fields after the widget's.
template <typename Self>
class GxUIPanel : public GxTaskUIBase {
public:
    // The base's, the leave by the bounds (not while pressed) and the help tip.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    bool SaveState(GxContentWriterBase& writer) override;
    // The picture is let go and the hover forgotten; the next draw loads again.
    bool LoadState(GxContentReaderBase& reader) override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;

protected:
    GxUIPanel(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
};

class GxTaskUIPanelFx;
class GxTaskUIPanelIs;
extern template class GxUIPanel<GxTaskUIPanelFx>;
extern template class GxUIPanel<GxTaskUIPanelIs>;

class GxTaskUIPanelFx : public GxUIPanel<GxTaskUIPanelFx> {
public:
    static constexpr int32_t kUIType = 8;

    GxTaskUIPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                    int32_t localIndex);
    ~GxTaskUIPanelFx() override;

    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    // The path is the file, unchanged.
    bool SetImagePath(const GxWString& path) override;
    bool LoadImage() override;
    void ReleaseImage() override;

    const GxWString& GetImageName() const { return m_Texture.m_ImageName; }
    GxTextureFlex* GetTexture() const { return m_Texture.GetTexture(); }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    GxUIFreeTexture m_Texture;
};

class GxTaskUIAutoHidePanelFx : public GxTaskUIPanelFx {
public:
    static constexpr int32_t kUIType = 12;
    // Alpha steps per update.
    static constexpr int32_t kAlphaStep = 32;

    GxTaskUIAutoHidePanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                            int32_t localIndex);
    ~GxTaskUIAutoHidePanelFx() override;

    // The base's only, then the fade by the client rectangle: mode 1 hides under
    // the cursor, mode 2 shows only under it, other modes leave the alpha alone.
    int32_t Update(int32_t step, int64_t elapsed) override;
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;

    void SetAutoHideMode(int32_t mode) { m_AutoHideMode = mode; }
    int32_t GetAutoHideMode() const { return m_AutoHideMode; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    int32_t m_AutoHideMode = 1;
};

class GxTaskUIPanelIs : public GxUIPanel<GxTaskUIPanelIs> {
public:
    static constexpr int32_t kUIType = 15;

    GxTaskUIPanelIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                    int32_t localIndex);
    ~GxTaskUIPanelIs() override;

    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The base's, then the set "uigis/" + ImageSetName + ".gis" and the image name.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;
    // The image m_ImageName + ".png"; an empty name loads nothing and succeeds.
    bool LoadImage() override;
    void ReleaseImage() override;

    void SetPatternIndex(int32_t index) { m_PatternIndex = index; }
    int32_t GetPatternIndex() const { return m_PatternIndex; }
    // The patterns of the image; 0 without one.
    int32_t GetPatternCount() const;
    const GxNcOriginImage* GetImage() const { return m_Image; }
    const GxWString& GetImageName() const { return m_ImageName; }
    const GxWString& GetImageSetName() const { return m_ImageSetName; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    // Finds the image, with the class's messages; false when the set or the image is missing.
    bool LoadImageWith(const GxUIImageMessages& messages, const GxWString& reportedName);

    GxWString m_ImageName;
    GxWString m_ImageSetName;
    GxNcOriginImage* m_Image = nullptr;
    int32_t m_PatternIndex = 0;
};

class GxTaskUIAnimePanelIs : public GxTaskUIPanelIs {
public:
    static constexpr int32_t kUIType = 16;

    GxTaskUIAnimePanelIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex);
    ~GxTaskUIAnimePanelIs() override;

    // The panel's update, then the next cell every m_AnimeSpeed updates (0 stops).
    int32_t Update(int32_t step, int64_t elapsed) override;
    // While it turns its cells, the frame of the next turn.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // The image m_ImageName + ".png"; an empty name is an error here.
    bool LoadImage() override;
};
