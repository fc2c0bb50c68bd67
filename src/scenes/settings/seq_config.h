// SeqConfig: the settings scene, where the player edits the user settings on
// six pages chosen by tab radio buttons (system, sound, voice, game, graphics,
// control) under a common strip with the back, title, reset and exit buttons.
//   SeqConfigVoicePlate   - one character of the voice page's grid
//   SeqConfigDisplayBase  - how the scene changes the screen mode and the
//                           window size (the graphics device, unless a test
//                           puts in its own)
//   SeqConfig             - the scene
// Display settings take effect at the press, volumes while they are moved,
// most other settings when the scene is left, and the compiled-shader and
// sound-engine choices only at the next start (the scene says so in a dialog).
// What the scene stored reaches "userconf.dat" when it is left, so a crash
// later in the run keeps what the player confirmed here.
//   by file: seq_config.cpp (tree, entering and leaving, pages, drawing),
//   seq_config_controls.cpp (every control to and from the settings),
//   seq_config_voice.cpp (the voice grid, scrolling, test sounds),
//   seq_config_events.cpp (the widgets' events, the mouse, dialogs, reset).
// Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "core/seq_transit.h"
#include "core/system_overlay.h"

class GxTaskLayer;
class GxTaskUIBase;
class GxUserConfigBase;
struct GxNcOriginImage;

inline constexpr GxWChar kGxConfigSceneName[] = u"SeqConfig";
inline constexpr GxWChar kGxConfigRebootDialogID[] = u"SeqConfig_WARNREBOOT";
inline constexpr GxWChar kGxConfigTitleDialogID[] = u"SeqConfig_RETURNTITLE";
inline constexpr GxWChar kGxConfigResetDialogID[] = u"SeqConfig_INITCONF";
// The notice of a display change the system refused.
inline constexpr GxWChar kGxConfigDisplayRefused[] = u"无法切换画面模式";

struct SeqConfigVoicePlate {
    int32_t m_Order = 0;      // PanelOrder; the plates stay sorted by it
    int32_t m_VoiceSlot = 0;  // the row's ID: the slot of the per-voice settings
    const GxNcOriginImage* m_FaceImage = nullptr;
    bool m_HasTestVoice = false;
    bool m_HasSystemVoice = false;
};

class SeqConfigDisplayBase {
public:
    virtual ~SeqConfigDisplayBase() = default;
    // Changes to a window or the full screen as the user settings now ask;
    // false when the device refused.
    virtual bool ChangeScreenMode(bool fullScreen) = 0;
    // Gives the window that client size.
    virtual void ResizeWindow(int32_t width, int32_t height) = 0;
};

class SeqConfig : public GxSeqTransitBase {
public:
    enum class Page : int32_t { System, Sound, Voice, Game, Graphics, Control, None };
    static constexpr int32_t kPageCount = 6;
    // Three plates a row, three rows shown.
    static constexpr int32_t kPlatesPerRow = 3;
    static constexpr int32_t kShownPlates = 9;

    // Builds the tree and the widgets of its seven layout groups.
    explicit SeqConfig(GxTaskBase* parent);
    ~SeqConfig() override;

    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // While the voice page shows, the faces are drawn over the plates.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t OnWindowEvent(int32_t code, int32_t value) override;
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // A slider moved while dragged.
    int32_t OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // --- pages (seq_config.cpp) ---

    // One of the six tab buttons.
    static bool IsTabButton(const GxWString& name);
    // The first tab that is on, or None.
    Page GetSelectedPage() const;
    void ShowSelectedPage();

    // --- controls (seq_config_controls.cpp) ---

    void ConfigToControls();
    // The system page, the sound page's switches, the graphics page, the
    // novel scene's windows and the game page; the volumes and the voice page
    // are ReadSoundPage's and ReadVoicePage's.
    void ControlsToConfig();
    void ReadSoundPage();
    void ReadVoicePage();
    void Config3DToControls();
    void Controls3DToConfig();
    void Show3DPreset();

    // --- the voice page (seq_config_voice.cpp) ---

    void BuildVoicePlates();
    void RefreshVoicePlates();
    // The first row shown.
    int32_t GetCurrentVoiceRow() const;
    int32_t GetMaxVoiceRow() const { return m_MaxVoiceRow; }
    const std::vector<SeqConfigVoicePlate>& GetVoicePlates() const { return m_VoicePlates; }

    // --- reset (seq_config_events.cpp) ---

    void ResetToDefaults();

    bool IsGameTouched() const { return m_GameTouched; }
    bool Is3DTouched() const { return m_3DTouched; }
    // Puts in a display (not owned); null puts back the graphics device.
    void SetDisplay(SeqConfigDisplayBase* display);

private:
    // --- lookups ---
    GxTaskFolder* PageFolder(Page page) const { return m_Pages[static_cast<int32_t>(page)]; }
    // A control the scene needs; a missing one is reported the first time
    // only, and the caller passes over it.
    GxTaskUIBase* Control(GxTaskFolder* folder, const GxWChar* name, int32_t index = 0);
    // One the layout may leave out, silently.
    static GxTaskUIBase* OptionalControl(GxTaskFolder* folder, const GxWChar* name, int32_t index = 0);
    GxUserConfigBase& Config() const;
    SeqConfigDisplayBase& Display() const;

    // --- switches (seq_config_controls.cpp) ---
    // Index 0 "off" = (value is 0), index 1 = the value.
    void SetPair(GxTaskFolder* folder, const GxWChar* name, int32_t value);
    // Index i on when the value is i, for i below count.
    void SetChoice(GxTaskFolder* folder, const GxWChar* name, int32_t count, int32_t value);
    // The first index of `order` that is on, else 0; nothing is stored when
    // one of those buttons is missing.
    void ReadChoice(GxTaskFolder* folder, const GxWChar* name, std::initializer_list<int32_t> order,
                    int32_t& target);
    void SystemPageToControls();
    // Only the display switches (mode, fixed size, filter, vertical sync).
    void DisplayToControls();
    void ControlsToSystemPage();
    // Sets the novel scene's windows after the settings changed.
    void ApplyWindowOpacity();
    void UpdateNovelScene();
    // Every volume through the sound front, the background voice silent while a voice plays.
    static void ApplyAllVolumes();

    // --- voice page (seq_config_voice.cpp) ---
    // One row up (-1) or down (1), within the slider's range.
    void ScrollVoiceGrid(int32_t direction);
    // The test sound of a test button (the local index names the plate);
    // false for another sender.
    bool PlayTestSound(const GxWString& name, int32_t index);
    void DrawFaces();

    // --- events (seq_config_events.cpp) ---
    // The display settings' buttons; the local index is the choice.
    void OnDisplayButton(const GxWString& name, int32_t index);
    // The display switches show the settings again and the player is told.
    void DisplayChangeRefused();
    // The restart notice when the choice differs from the one in effect; 1 when handled.
    int32_t OnRestartButton(const GxWString& name, int32_t index);
    // The dialogs' buttons and the strip's commands; -1 when the event goes on.
    int32_t OnCommandButton(const GxWString& name);
    GxWString BuildResetText() const;
    void OpenDialog(const GxWChar* dialogID, const GxWString& text, int32_t type,
                    GxQuestionFocus focus = GxQuestionFocus::kFirstAnswer);
    void CloseDialog();
    // The scene the settings were opened from, with the back button's start mode.
    void ReturnToPrevious();
    GxWString CurrentDialogID() const;

    GxTaskFolder* m_Root = nullptr;
    GxTaskFolder* m_UI = nullptr;
    GxTaskFolder* m_Pages[kPageCount] = {};
    GxTaskLayer* m_BGLayer = nullptr;
    std::vector<SeqConfigVoicePlate> m_VoicePlates;
    int32_t m_MaxVoiceRow = -1;
    bool m_GameTouched = false;
    bool m_3DTouched = false;
    // The visit showed the controls (their image set loaded); the voice
    // page's faces are held.
    bool m_ControlsShown = false;
    bool m_FacesHeld = false;
    std::set<std::tuple<const GxTaskFolder*, GxWString, int32_t>> m_ReportedMissing;
    std::unique_ptr<SeqConfigDisplayBase> m_DeviceDisplay;
    SeqConfigDisplayBase* m_Display = nullptr;
};
