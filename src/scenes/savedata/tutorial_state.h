// The tutorial window's pages and position, kept inside the game data and
// saved with every game:
//   GxTutorialContentElement - one picture element of a page (a layer's files,
//                              position, alpha, order and blink mode)
//   GxTutorialMacroElement   - one page: text, voice, two picture elements, phase
//   GxTutorialState          - the window's name, pages, page index, state,
//                              position and order
// Each saves and loads through one sync function (tutorial_state.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;

class GxTutorialContentElement {
public:
    static constexpr float kDefaultOrderZ = 12400.0f;

    // Image files shown together as one multi-image content of the layer.
    std::vector<GxWString> m_MultiContentFileName;
    GxVector3 m_Pos;  // four floats; w is not saved
    int32_t m_Alpha = 255;
    float m_OrderZ = kDefaultOrderZ;
    int32_t m_BlinkMode = 0;  // kept and saved only

    void Reset();

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    // The file list is emptied and refilled; w of the position keeps its value.
    bool Load(GxContentReaderBase& reader);
};

class GxTutorialMacroElement {
public:
    static constexpr int32_t kContentCount = 2;

    GxWString m_Text;  // empty: the page hides the mini window
    GxWString m_VoiceFileName;
    int32_t m_VoiceCharID = 0;
    // The first is shown on "$SYSLAYER_0:SeqSystem", the second on "$SYSLAYER_1:SeqSystem".
    GxTutorialContentElement m_ContentElements[kContentCount];
    int32_t m_PhaseState = 0;

    void Reset();

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
};

class GxTutorialState {
public:
    static constexpr float kDefaultOrderZ = 12500.0f;
    static constexpr size_t kReservedPages = 128;

    GxTutorialState();

    GxWString m_TutorialName;  // given when the window opened; sent with every message
    std::vector<GxTutorialMacroElement> m_MacroElements;
    int32_t m_PageIndex = 0;  // 0-based
    int32_t m_State = 0;      // 1 while the window is open
    GxVector3 m_Pos;          // of the mini window; w is not saved
    float m_OrderZ = kDefaultOrderZ;

    // No page, or the index stands on the last page (or past it, which only a
    // damaged save can give: the window then has no further page to turn to).
    bool IsLastPage() const;
    // Empties the pages; index, state and x, y, z of the position 0; order
    // back to its default. The name stays.
    void Clear();

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    // The pages are replaced by the stored ones.
    bool Load(GxContentReaderBase& reader);
};
