// The novel scene's part of a saved game: the state records of its six saved
// layers, of the standing pictures of the characters, of its five windows and
// of its choice buttons, each task found by its name (core/novel_scene.h).
// A task the scene lacks fails the write with a log line naming it, so no
// file is written that could not be read back in step; on reading, a missing
// task fails the read there.
#pragma once

#include <cstdint>
#include <functional>

class GxContentReaderBase;
class GxContentWriterBase;
class GxTaskBase;
class GxTaskManage;

// The layers, then "StandLayers": its count is written as 0 and one stratum
// ("LayerName", the layer's state) follows for each character of the
// character table, in ID order, whose name is neither empty nor "*" and who
// has a standing layer of that local name.
bool GxSaveNovelLayers(GxContentWriterBase& writer, const GxTaskManage& manager);
// Reads what GxSaveNovelLayers wrote. A stratum whose layer the scene no
// longer has is passed over to its end, so the values after it read in step.
bool GxLoadNovelLayers(GxContentReaderBase& reader, const GxTaskManage& manager);

bool GxSaveNovelWindows(GxContentWriterBase& writer, const GxTaskManage& manager);
bool GxLoadNovelWindows(GxContentReaderBase& reader, const GxTaskManage& manager);

// "SelectButtons": the states of choice buttons 1 to buttonCount.
bool GxSaveNovelSelectButtons(GxContentWriterBase& writer, const GxTaskManage& manager, int32_t buttonCount);
// afterEach(index, button) runs after each button's state is read.
bool GxLoadNovelSelectButtons(GxContentReaderBase& reader, const GxTaskManage& manager, int32_t buttonCount,
                              const std::function<void(int32_t, GxTaskBase&)>& afterEach);
