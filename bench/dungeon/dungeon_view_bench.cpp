// One frame of the dungeon screen's 3D view on a full floor: 300 wall pieces,
// 100 objects, 20 enemies walking their patrols, every pass of the view (the
// hovered entity's frame, the walk range, cursor and path, highlights, drop
// shadows, mist, ceilings and the see-through pass; /1 adds the developer
// obstacle overlay) on a 1280x720 device.
//   DungeonViewCpu   - per frame: the object and actor tasks' steps and the
//                      view's drawing down to the gpu layer (which keeps the
//                      draws for the end of the frame); presenting, where the
//                      software rasterizer runs, is left out (target: under
//                      2 ms of the main thread's CPU time)
//   DungeonViewFrame - the same with presenting: the whole frame on the
//                      software rasterizer (reported)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/shared_asset.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_pools_test_fixture.h"
#include "game/dungeon/runtime/vos_dungeon_scene_fake.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/view/vos_task_dungeon_entities.h"
#include "game/dungeon/view/vos_task_dungeon_resource.h"
#include "game/dungeon/view/vos_task_dungeon_view.h"
#include "graphics/bench_device.h"
#include "graphics/camera.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_model.h"
#include "support/game/dungeon/stage_fixture.h"

namespace {

// Draws one generated dungeon floor over and over to measure what a frame costs. Run starts the
// device and shaders, builds a DungeonFloor on the stub files that Folder writes, draws one
// untimed frame to learn whether the floor loaded, then repeats Frame and Present. DungeonFloor
// fills tables and a master stage in memory, builds the user stage from them, waits for the assets
// and sets up hover, walk range and camera once, so the loop only updates and draws. While it
// lives, its own tables, configuration and sound player are installed globally; its destructor
// puts the former ones back.
constexpr int32_t kStage = 3;
constexpr int32_t kWallPieces = 300;

// A box of 12 triangles with the default lit effect, built in code.
class BenchModel final : public GxPmeModelAsync {
public:
    // Builds the whole model synchronously: vertices and indices go into a memory mesh, which is
    // then copied into a renderable part. If the lump allocation or the copy fails, the
    // constructor returns early and the model stays without a material.
    explicit BenchModel(const GxWString& shaders) {
        Create(u"box");
        GxPmePartsSet& parts = *GetPartsSet();
        GxPmeMeshMemory memory;
        memory.m_Name = u"box";
        memory.m_VertexLayerFlags = GXVERTEX_POSITION;
        memory.CreateLumps(1);
        GxPmeLumpMemory& lump = *memory.GetLump(0);
        if (!lump.Allocate(12, 36, 8, 1, 0)) return;
        lump.SetMaterial(u"mat", 0, 0);
        for (int32_t i = 0; i < 8; ++i) {
            GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(i)];
            // The three low bits of i pick the corner: bit 0 is x, bit 1 is y, bit 2 is z. For i =
            // 5 (binary 101) that gives (9, 0, 9). The box is 18 units on each side and stands on
            // y = 0.
            v.m_Pos = GxVector3(i & 1 ? 9.0f : -9.0f, i & 2 ? 18.0f : 0.0f, i & 4 ? 9.0f : -9.0f);
            // The eight corners are shared between the sides, so one upward normal serves them all
            // instead of a normal per face.
            v.m_Normal = GxVector3(0, 1, 0);
            v.m_UV[0] = GxVector2(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1));
        }
        // Six indices, two triangles, per side, in the order z = -9, z = 9, bottom, top, x = -9, x
        // = 9. The numbers are the corner numbers from the loop above.
        const uint32_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        lump.AppendIndices(faces, 0, 36, 0);
        memory.ComputeBounds();
        auto* mesh = static_cast<GxPmeMeshRenderable*>(parts.AddMeshPart(nullptr, u"box", true));
        if (!mesh->CopyFrom(memory, mesh->m_Node)) return;
        // The name has to match the one given to the lump's SetMaterial, which is how the mesh
        // refers to this material.
        auto* material = static_cast<GxPmeMaterialRenderable*>(GetMaterialSet()->AddMaterial(u"mat", true));
        material->m_Diffuse = GxFColor(0.6f, 0.55f, 0.5f, 1.0f);
        material->LoadShader(shaders, true);
    }
    // The constructor has already built everything, so the job has no work left for a worker
    // thread.
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {}
};

// Stands in for the model loader: whatever model name is requested, the answer is a new box. The
// chest and the wall therefore have the same geometry but remain separate models.
class BenchModelMaker final : public GxSharedResourceMakerBase {
public:
    explicit BenchModelMaker(GxWString shaders) : m_Shaders(std::move(shaders)) {}
    GxAsyncJobBase* Create(const GxWString& /*name*/, const GxWString& /*p1*/,
                           const GxWString& /*p2*/) override {
        return new BenchModel(m_Shaders);
    }
    void Prepare(GxAsyncJobBase*, const GxWString&, const GxWString&, const GxWString&) override {}
    bool HasLoadFailed(GxAsyncJobBase* /*object*/) override { return false; }
    // Counterpart of Create, which hands out a bare pointer from new. The materials release what
    // they hold before the model that owns them is deleted.
    void Destroy(GxAsyncJobBase* object) override {
        auto* model = static_cast<BenchModel*>(static_cast<GxPmeModelAsync*>(object));
        for (auto& m : model->GetMaterialSet()->m_Materials) m->ReleaseAll();
        delete model;
    }

private:
    GxWString m_Shaders;
};

// Sound player that accepts each path and reports success without playing it, so object sounds add
// no audio work to the frame.
bool Silent(const GxWString& /*path*/) {
    return true;
}

// Writes the effect files and textures the floor needs into a temporary folder and returns its
// path. A folder left by an earlier run is reused and its files are overwritten.
GxWString Folder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gx_bench_dungeon_view";
    std::filesystem::create_directories(folder);
    for (const char* name : {"gx_default.fx", "gx_floortile#DSO.fx"})
        std::ofstream(folder / name) << "effect";
    // The trailing slash matters: file names are appended to this string directly, as in path +
    // png below.
    const GxWString path = GxUtf8ToWide(folder.string() + "/");
    std::vector<uint32_t> pixels(64 * 64);
    // Multiplicative noise with the alpha byte forced to opaque. The product is formed before the
    // shift, so i = 1 gives 0x9E3779B1 >> 8 = 0x009E3779 and the pixel 0xFF9E3779.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (const char16_t* png : {u"bg.png", u"mist.png", u"stone.png", u"sys_shadow.png", u"sys_cursor.png",
                                u"sys_rangepat_l.png", u"sys_stagecursor.png"})
        GxSavePngFile(path + png, 64, 64, pixels.data());
    return path;
}

class DungeonFloor {
public:
    // Works in a fixed order: globals, asset manager and pools, table rows, master stage, user
    // stage, tasks, loading, then the scene and camera. Each stage reads what the earlier ones
    // prepared, so rows or cells changed after Build would come too late for it.
    DungeonFloor(const GxWString& folder, bool debugOverlay)
        : m_Folder(folder), m_Models(folder), m_Assets(GxSharedAssetMakers{&m_Projects, &m_Models}) {
        m_PreviousSound = VosSetObjectSoundPlayer(&Silent);
        m_PreviousTables = VosSetGameTables(&m_Tables);
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        m_Projects.m_Motions = {u"stand", u"walk"};
        m_Assets.GetJobManage().CreateThread(1, false);
        m_Assets.CreateScope(VosStagePoolBase::kDungeonScope);
        VosStagePoolFolders folders;
        folders.m_Models = folders.m_ModelTextures = folders.m_ModelShaders = folder;
        m_Pools = std::make_unique<VosStagePools>(&m_Assets, folders);

        auto& row = *m_Tables.m_Dungeon.GetRecord(kStage);
        row.ID = kStage;
        row.Name = u"GENERATED";
        row.BGFileName[0] = u"bg.png";
        row.BGFileName[1] = u"mist.png";
        // EnterStageAtStart below looks the stage up as GENERATED, so the row needs its name
        // registered as well as its ID.
        m_Tables.m_Dungeon.AddNameMap(row.Name, kStage);
        auto& stone = *m_Tables.m_StageTexture.GetRecord(2);
        stone.ID = 2;
        stone.Name = u"stone";
        stone.FileName = u"stone.png";
        m_Tables.m_StageTexture.AddNameMap(u"stone", 2);
        auto& chest = *m_Tables.m_StageModel.GetRecord(6);
        chest.ID = 6;
        chest.Name = u"chest";
        for (GxWString& file : chest.FileName) file = u"chest";
        m_Tables.m_StageModel.AddNameMap(u"chest", 6);
        auto& wall = *m_Tables.m_StageWall.GetRecord(1);
        wall.ID = 1;
        wall.Individual = 1;
        wall.FileName = u"wall";
        wall.WBlockX = wall.WBlockZ = 1;
        // Project 4 is the one the enemies below are switched to.
        for (int32_t id : {1, 4}) {
            auto& project = *m_Tables.m_StageNcProj.GetRecord(id);
            project.ID = id;
            project.Name = id == 1 ? u"cha01" : u"slime";
            project.GNCName = project.Name;
            project.ShadowScale = 1.5f;
            project.ShadowRenderType = 1;
            // ARGB: black at alpha 0x80, which is 128 of 255, or about half opaque.
            project.ShadowColor.m_ARGB = 0x80000000;
            m_Tables.m_StageNcProj.AddNameMap(project.Name, id);
        }

        VosStage& stage = *m_Stages.GetStage(kStage);
        GxTestStageShape shape;
        shape.m_Objects = 100;
        shape.m_Actors = 20;
        // As many enemies as actors, so all 20 actors are enemies. The cast to VosStageEnemy
        // further down depends on this.
        shape.m_Enemies = 20;
        shape.m_PatrolSteps = 4;
        GxTestFillStage(stage, shape);
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(20, 20);
        // Puts wall 1 on every fifth cell until 300 are placed: cells 0, 5, 10 and so on up to
        // 1495, where i / 5 is 299. Cell 1500 gives 300 and stays empty, as do the cells in
        // between.
        for (size_t i = 0; i < stage.m_Wall.m_Cells.size(); ++i)
            stage.m_Wall.m_Cells[i].m_WallID =
                static_cast<int32_t>(i % 5) == 0 && i / 5 < kWallPieces ? 1 : 0;
        stage.m_RegionParams[5].m_Visible = true;
        for (auto& [key, object] : stage.m_Objects) {
            object->m_Name = key;  // twins are filed by name
            object->m_ModelID = 6;
        }
        for (auto& [key, actor] : stage.m_Actors) {
            actor->m_Name = key;
            actor->m_NcProjectID = 4;
            // The presets carry a project ID of their own, so they are changed along with the
            // actor's.
            for (VosStageEnemyPreset& preset : static_cast<VosStageEnemy&>(*actor).m_Presets)
                preset.m_NcProjectID = 4;
        }
        m_Dungeon.GetUserStage(kStage)->Build(stage);
        m_Dungeon.EnterStageAtStart(u"GENERATED");

        m_Resource = std::make_unique<VosTaskDungeonResource>(nullptr, &m_Dungeon, m_Pools.get(), nullptr);
        m_View = std::make_unique<VosTaskDungeonView>(nullptr, &m_Scene, &m_Dungeon, m_Resource.get(),
                                                      m_Pools.get(), folder);
        m_Objects = std::make_unique<VosTaskDungeonObject>(nullptr, &m_Scene, &m_Dungeon);
        m_Actors = std::make_unique<VosTaskDungeonActor>(nullptr, &m_Scene, &m_Dungeon);
        // No task manager runs here, so the constructor calls the enter hooks itself, the resource
        // task's before those of the view that uses it.
        m_Resource->OnSequenceEnter(0);
        m_View->OnSequenceEnter(0);
        m_View->SetDebugObstacles(debugOverlay);
        // Each round lets the worker finish its jobs, passes the results on through UpdateAssets
        // and gives the resource task a step, which may ask for more. The limit of 8 makes a floor
        // that cannot load end with Ready() false instead of hanging.
        for (int32_t i = 0; i < 8 && !m_Resource->IsLoaded(); ++i) {
            m_Assets.GetJobManage().WaitAllJobs();
            m_Assets.UpdateAssets();
            m_Resource->Update(0, 0);
        }

        VosUserStage& user = *m_Dungeon.GetPlayerUserStage();
        m_Range.Resize(40, 40, nullptr);
        m_Range.BuildRange(&user.GetObstacles(), GxPoint2(20, 20), 6);
        m_Range.ClassifyRange(6);
        // The scene holds a pointer to the member, not a copy, so m_Range has to stay in place
        // while the view draws.
        m_Scene.m_pWalkRange = &m_Range;
        m_Scene.m_Hover.block = GxPoint2(22, 20);
        // Takes the first object in the map, which exists because the shape asked for 100.
        m_Scene.m_Hover.entity = user.GetObjects().begin()->second.get();

        GxCamera& camera = GxGraphics::GetCamera();
        camera.m_Viewport = GxRect{0, 0, 1280, 720};
        camera.LookAt(GxVector3(0, 260, -160), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
        camera.SetPerspective(0.8f, 1280.0f / 720.0f, 1.0f, 5000.0f);
        camera.Update();
        GxGraphics::ApplyCameraTransform(camera);
    }
    // Tears down users before what they use: the view, the resource task it points to, the pools,
    // then the asset manager's contents. The globals are restored last, so the tables are still
    // installed while those objects go away.
    ~DungeonFloor() {
        m_View->OnSequenceLeave(0);
        m_View.reset();
        m_Resource.reset();
        m_Pools.reset();
        m_Assets.Flush();
        VosSetUserConfig(m_PreviousConfig);
        VosSetGameTables(m_PreviousTables);
        VosSetObjectSoundPlayer(m_PreviousSound);
    }
    // m_Drawn comes from the view's drawing, so this is meaningful only after at least one
    // Frame().
    bool Ready() const { return m_Resource->IsLoaded() && m_View->GetRecord().m_Drawn; }

    // Moves objects and actors before the view updates, so the view sees this frame's positions.
    // The targets are cleared in a short scene of their own before the view draws. Presenting is
    // left to the caller, which decides whether to time it.
    void Frame() {
        m_Objects->Update(0, 0);
        m_Actors->Update(0, 0);
        m_View->Update(0, 0);
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil, 0xFF102030, 1.0f, 0,
                          nullptr);
        GxGraphics::EndScene();
        m_View->Draw(0, 5);
    }
    const VosViewRecord& Record() const { return m_View->GetRecord(); }

private:
    GxWString m_Folder;
    VosTestProjectMaker m_Projects;
    BenchModelMaker m_Models;
    // Declared after the two makers because its constructor receives their addresses; members are
    // destroyed in reverse, so the makers also outlive it.
    GxSharedAssetManage m_Assets;
    VosGameTables m_Tables;
    VosUserConfig m_Config;
    VosGameTables* m_PreviousTables = nullptr;
    VosUserConfig* m_PreviousConfig = nullptr;
    VosObjectSoundPlayer m_PreviousSound = nullptr;
    std::unique_ptr<VosStagePools> m_Pools;
    VosStageArray m_Stages;
    VosUserDungeon m_Dungeon{&m_Stages};
    VosDungeonSceneFake m_Scene;
    VosWalkMap m_Range;
    std::unique_ptr<VosTaskDungeonResource> m_Resource;
    std::unique_ptr<VosTaskDungeonView> m_View;
    std::unique_ptr<VosTaskDungeonObject> m_Objects;
    std::unique_ptr<VosTaskDungeonActor> m_Actors;
};

// Shared body of both benchmarks. The range argument switches the obstacle overlay, and present
// decides whether Present() counts towards the time.
void Run(benchmark::State& state, bool present) {
    const bool debugOverlay = state.range(0) != 0;
    GxBenchDevice device(state);
    if (!device.Started()) return;
    GxShaderInit();
    {
        // The enclosing block ends the floor's life before GxShaderTerm, so its materials and view
        // are gone when the shader system shuts down.
        DungeonFloor floor(Folder(), debugOverlay);
        floor.Frame();
        if (!floor.Ready()) {
            state.SkipWithError("the floor did not load");
        } else {
            for (auto _ : state) {
                floor.Frame();
                // The frame is presented either way (else the gpu layer keeps
                // every frame's draws); only the whole-frame variant times it.
                if (!present) state.PauseTiming();
                GxGraphics::Present(nullptr, nullptr, nullptr);
                if (!present) state.ResumeTiming();
            }
            // A reference into the view, describing the last frame drawn; it must be read before
            // the floor is destroyed.
            const VosViewRecord& r = floor.Record();
            state.counters["wall_pieces"] = r.m_WallPieces;
            state.counters["quads"] = static_cast<double>(r.m_Quads.size());
            state.counters["mist"] = r.m_Mist ? 1 : 0;
        }
    }
    GxShaderTerm();
}

void DungeonViewCpu(benchmark::State& state) {
    Run(state, false);
}
void DungeonViewFrame(benchmark::State& state) {
    Run(state, true);
}

}  // namespace

// The main thread's CPU time: the software rasterizer's own threads are not this work.
BENCHMARK(DungeonViewCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Counts CPU time across all threads of the process, so the rasterizer's threads are included, and
// lets wall-clock time decide the number of iterations.
BENCHMARK(DungeonViewFrame)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
