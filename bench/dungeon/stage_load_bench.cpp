// Loading a full master stage against reading its values with the bare
// content reader. The stage: 40 x 40 layers, 400 objects of every kind, 60
// actors of which 30 are enemies with 8 patrol steps in each preset, in the
// text and the binary form.
//   LoadText, LoadBinary - VosStage::LoadStageFile, reported as load_ms with
//                          the ratio to the bare reads (targets: binary under
//                          5 ms, within 1.5x)
// The bare read loads the same file and reads every value with the reader of
// the form (GxBenchReadBare).
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_text.h"
#include "foundation/file_load.h"
#include "game/dungeon/master/vos_stage.h"
#include "support/bare_content_read.h"
#include "support/game/dungeon/stage_fixture.h"
#include "support/paired_timing.h"
#include "support/platform/temp_folder.h"

namespace {

struct StageFile {
    GxTestTempFolder folder;
    GxWString path;
    double kilobytes = 0;
};

const StageFile& File(GxContentForm form) {
    static StageFile files[2];
    StageFile& file = files[form == GxContentForm::Binary ? 1 : 0];
    if (file.path.empty()) {
        GxTestStageShape shape;
        shape.m_Objects = 400;
        shape.m_Actors = 60;
        shape.m_Enemies = 30;
        shape.m_PatrolSteps = 8;
        VosStage stage;
        GxTestFillStage(stage, shape);
        file.path = file.folder.Join(u"full.vstg");
        stage.WriteStageFile(file.path, form);
        GxBinBuffer buffer;
        GxLoadFile(buffer, file.path, false, true);
        file.kilobytes = static_cast<double>(buffer.GetSize()) / 1024.0;
    }
    return file;
}

void BareReads(const StageFile& file, bool binary) {
    GxBinBuffer buffer;
    GxLoadFile(buffer, file.path, false, true);
    uint32_t version = 0;
    if (binary) {
        GxContentBinaryReader reader(buffer, false);
        reader.ReadHeader("BVSTG", &version);
        GxBenchReadBare(reader);
    } else {
        GxContentTextReader reader(buffer, false);
        reader.ReadHeader("TVSTG", &version);
        GxBenchReadBare(reader);
    }
}

void Load(benchmark::State& state, GxContentForm form) {
    const StageFile& file = File(form);
    GxBenchPaired(
        state, [&] { BareReads(file, form == GxContentForm::Binary); },
        [&] {
            auto stage = std::make_unique<VosStage>();
            if (!stage->LoadStageFile(file.path) || stage->m_Objects.size() != 400 ||
                stage->m_Actors.size() != 60) {
                state.SkipWithError("load");
            }
        },
        "bare_ms", "load_ms");
    state.counters["KB"] = file.kilobytes;
}

void LoadText(benchmark::State& state) {
    Load(state, GxContentForm::Text);
}
void LoadBinary(benchmark::State& state) {
    Load(state, GxContentForm::Binary);
}
BENCHMARK(LoadText)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinary)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
