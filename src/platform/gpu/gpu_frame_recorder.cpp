// Frame comparison, part 1: recording the device's work, running kept work
// before its resources are read or written from outside, and the device's
// calls that switch comparison on and off.
#include "platform/gpu/gpu_frame_recorder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/gpu/gl_draw_state.h"
#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_program.h"
#include "platform/gpu/gpu_render_states.h"

namespace {

// A frame larger than this (or a long run of drawing without Present) is
// run as it comes and counts as changed everywhere.
constexpr size_t kMaxCommands = size_t{1} << 17;
// CheckSize looks at both limits after a command has been added, so a frame may pass them by one
// command or by one draw's vertices before it is emptied.
constexpr size_t kMaxVertexBytes = size_t{64} << 20;
// Snapshots of a frame searched for one holding the device's state again.
constexpr size_t kSnapshotsLookedBack = 8;

// Recorders alive, so that a program going away can reach the ones that keep its draws.
std::mutex& RecordersMutex() {
    // Built at the first call, so a program or recorder made while other statics are still being
    // set up finds it ready.
    static std::mutex mutex;
    return mutex;
}
// Holds plain pointers and owns nothing: a recorder enters itself when built and leaves when
// destroyed. Touch the set only with RecordersMutex held, as the four users below do.
std::unordered_set<GxGpuFrameRecorder*>& Recorders() {
    static std::unordered_set<GxGpuFrameRecorder*> recorders;
    return recorders;
}

// Dynamic surfaces and those outside the default pool are left untracked, so a change in them
// shows through their version instead of as damage.
bool IsTrackedSurface(const GxGpuSurfaceDesc& desc) {
    return desc.pool == GxGpuPool::Default && (desc.usage & kGxGpuUsageDynamic) == 0;
}

uint64_t Combine(uint64_t h, uint64_t value) {
    return GxGpuHashCombine(h, value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Programs and the core's access hook

GxGpuProgram::GxGpuProgram() : m_Serial(GxGpuNextSerial()) {}

// Call this while the program can still draw: the kept draws run from here, with their parameters.
// The mutex stays locked meanwhile and is not recursive, so nothing reached from such a run may
// create or destroy a recorder or a program.
void GxGpuProgram::ReleaseKeptDraws() {
    std::lock_guard<std::mutex> lock(RecordersMutex());
    for (GxGpuFrameRecorder* recorder : Recorders()) recorder->ForgetProgram(this, true);
}

GxGpuProgram::~GxGpuProgram() {
    // Too late to draw with it: kept draws are dropped and the frame drawn whole.
    std::lock_guard<std::mutex> lock(RecordersMutex());
    // With false, ForgetProgram clears the pointer in each waiting draw but leaves its
    // programSerial, and that pair is how RunCommand knows a draw whose program is gone.
    for (GxGpuFrameRecorder* recorder : Recorders()) recorder->ForgetProgram(this, false);
}

// A kept command may name the pixels by the surface's serial, as a target, or by the serial of the
// texture that contains it, when sampled, so both are looked up. While kept work is replayed the
// hook does nothing, because the replay's own accesses must not start another run.
void GxGpuCore::BeforeAccess(const GxGpuSurface& surface) {
    if (!IsRenderThread() || !recorder || replaying) return;
    recorder->BeforeAccess(GxGpuBackend::SerialOf(surface));
    if (const GxGpuTexture* container = surface.GetContainer()) {
        recorder->BeforeAccess(GxGpuBackend::SerialOf(*container));
    }
}

void GxGpuCore::BeforeAccess(const GxGpuTexture& texture) {
    if (!IsRenderThread() || !recorder || replaying) return;
    recorder->BeforeAccess(GxGpuBackend::SerialOf(texture));
    // The levels need their own look: a render-target texture is recorded under the serial of its
    // level 0, so the texture's serial alone would not find the draws that use it. The loop ends
    // at the first level that comes back null.
    for (uint32_t level = 0; GxGpuSurface* surface = GxGpuBackend::LevelOf(texture, level); ++level) {
        recorder->BeforeAccess(GxGpuBackend::SerialOf(*surface));
    }
}

// ---------------------------------------------------------------------------
// Life

GxGpuFrameRecorder::GxGpuFrameRecorder(GxGpuDevice& device) : m_Device(device) {
    std::lock_guard<std::mutex> lock(RecordersMutex());
    Recorders().insert(this);
}

GxGpuFrameRecorder::~GxGpuFrameRecorder() {
    std::lock_guard<std::mutex> lock(RecordersMutex());
    Recorders().erase(this);
}

void GxGpuFrameRecorder::SetComparing(bool on) {
    // Setting the same value again must not reach m_Unknown, or it would cost a whole redraw for
    // nothing.
    if (on == m_Comparing) return;
    m_Comparing = on;
    // This frame is drawn whole and shown; the next compares with it.
    m_Unknown = true;
}

// Kept commands are discarded here, not drawn: a caller that still wants their pixels has to run
// them first. The known versions go too, so the next reference to a surface counts as a first
// sight and not as an outside write.
void GxGpuFrameRecorder::Forget() {
    m_Frame.DropReferences();
    m_Frame.Clear();
    m_Previous.Clear();
    m_Known.clear();
    m_LastDamage.clear();
    m_Waiting = 0;
    m_Unknown = false;
    // No longer matches the serial of the last snapshot, so the next draw reads the device's state
    // again instead of reusing an index into the emptied list.
    m_StateSerial = ~0ull;
    ++m_FrameNumber;
}

// With nothing waiting, no command will use the pointer again. During a run the command list is
// being walked, so it is left alone.
void GxGpuFrameRecorder::ForgetProgram(const GxGpuProgram* program, bool canDraw) {
    // Programs go away on the render thread, as their OpenGL objects do.
    if (!m_Device.IsRenderThread() || m_Waiting == 0 || m_Running) return;
    for (GxGpuFrameCommand& command : m_Frame.commands) {
        if (command.ran || command.program != program) continue;
        if (canDraw) {
            // One match is enough: RunKept runs every waiting command in order, which includes any
            // later draws with this program, so the search can stop.
            RunKept();
            return;
        }
        // Nothing can draw it now: the draw is lost, the frame drawn whole.
        command.program = nullptr;
        m_Unknown = true;
    }
}

// ---------------------------------------------------------------------------
// Resources

int32_t GxGpuFrameRecorder::AddResource(uint64_t serial, uint64_t version) {
    // The index is the resource's place in the list and stays good until the frame is cleared, as
    // resources are only appended. The serial must not be in the table yet; Look checks that
    // first.
    const auto index = static_cast<int32_t>(m_Frame.resources.size());
    GxGpuFrameResource& r = m_Frame.resources.emplace_back();
    r.serial = serial;
    r.version = version;
    m_Frame.index.Add(serial, index);
    return index;
}

// Puts a marker into the command list at the point where pixels changed without a recorded
// command. It is born as already run and bypasses Append, so no waiting count goes up for it and
// MarkRan must not be called on it. Being unique, it matches nothing in the other frame, and its
// bounds cover the whole surface.
void GxGpuFrameRecorder::NoteExternalWrite(int32_t resource) {
    const GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(resource)];
    GxGpuFrameCommand command;
    command.kind = GxGpuFrameCommandKind::ExternalWrite;
    command.ran = true;
    command.unique = true;
    command.hash = ++m_UniqueHash;
    command.targets[0] = resource;
    command.bounds = {0, 0, static_cast<int32_t>(r.width), static_cast<int32_t>(r.height)};
    m_Frame.commands.push_back(command);
}

// Finds or adds the resource and reports which of the two happened. A resource new to this frame
// gives added and not changed, even if its pixels differ from the last frame; ReferenceSurface
// settles that case itself with m_Known.
int32_t GxGpuFrameRecorder::Look(uint64_t serial, uint64_t version, bool* added, bool* changed) {
    *added = false;
    *changed = false;
    const int32_t index = m_Frame.index.Find(serial);
    if (index < 0) {
        *added = true;
        return AddResource(serial, version);
    }
    if (m_Frame.resources[static_cast<size_t>(index)].version != version) {
        // Changed outside drawing since the recorder last looked: what was
        // kept must run with the old pixels.
        if (m_Frame.resources[static_cast<size_t>(index)].waiting > 0) RunKept();
        // Stored only after the kept commands ran. The callers upload the new content once Look
        // has returned, so the old pixels are still on the GPU during that run.
        m_Frame.resources[static_cast<size_t>(index)].version = version;
        *changed = true;
    }
    return index;
}

// The short way for an object bound across many draws: when it holds, the caller skips the table
// lookup and the upload. The index is checked against the list's size because the frame may have
// been emptied since the entry was written.
bool GxGpuFrameRecorder::StillSynced(const Seen& seen, const void* object, bool texture,
                                     uint64_t version) const {
    if (seen.object != object || seen.index < 0 ||
        static_cast<size_t>(seen.index) >= m_Frame.resources.size())
        return false;
    const GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(seen.index)];
    // The frame holds a reference while the entry is alive, so the same
    // address is the same object; a dropped frame fails the first test.
    const void* held = texture ? static_cast<const void*>(r.texture.Get()) : r.surface.Get();
    // Both versions must agree: syncedVersion says the upload was done for this content, and
    // version says that Look has already dealt with the change.
    return held == object && r.synced && r.syncedVersion == version && r.version == version;
}

// Returns the surface's index in this frame, adding it on first use. On the way it may run kept
// commands and append an external write, so a caller must finish this before appending the command
// that uses the surface.
int32_t GxGpuFrameRecorder::ReferenceSurface(GxGpuSurface* surface, Seen* seen) {
    const uint64_t version = GxGpuBackend::VersionOf(*surface);
    if (seen && StillSynced(*seen, surface, false, version)) return seen->index;
    const uint64_t serial = GxGpuBackend::SerialOf(*surface);
    bool added;
    bool changed;
    const int32_t index = Look(serial, version, &added, &changed);
    GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(index)];
    if (added) {
        const GxGpuSurfaceDesc& desc = GxGpuBackend::DataOf(*surface).desc;
        r.surface = GxGpuRef<GxGpuSurface>(surface);
        r.tracked = IsTrackedSurface(desc);
        r.hasStencil = GxGpuFormatHasStencil(desc.format);
        r.width = desc.width;
        r.height = desc.height;
        // A surface that belongs to no texture keeps the default of one level.
        if (const GxGpuTexture* container = surface->GetContainer()) r.levels = container->GetLevelCount();
        // Written outside drawing since the frame it was last seen in.
        auto known = m_Known.find(serial);
        // For example, a surface last known at version 4 and now at 5 was written in between, so
        // it counts as changed. One that is not in m_Known has nothing to differ from and is not
        // marked.
        changed = known != m_Known.end() && known->second.version != version;
    }
    // The marker lands before the command being built, which is the order in which the pixels
    // really changed. It grows the command list and not the resource list, so r stays valid.
    if (changed && r.tracked) NoteExternalWrite(index);
    // The GPU copy now: later changes wait for the next look. A depth-stencil
    // surface has nothing to upload; drawing makes it once a draw uses it.
    if (!(GxGpuBackend::DataOf(*surface).desc.usage & kGxGpuUsageDepthStencil)) GxGpuBackend::Sync(*surface);
    r.synced = true;
    r.syncedVersion = version;
    if (seen) *seen = {surface, index};
    return index;
}

int32_t GxGpuFrameRecorder::ReferenceTexture(GxGpuTexture* texture, uint64_t* version, Seen* seen) {
    // Such a texture and its level 0 share one resource, so drawing into it and sampling it later
    // meet in the same entry.
    if (texture->GetUsage() & kGxGpuUsageRenderTarget) {
        // Drawn into by the GPU: followed as its level 0.
        const int32_t index = ReferenceSurface(GxGpuBackend::LevelOf(*texture, 0));
        GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(index)];
        // The entry may have been made when the surface was bound as a target, without its
        // texture. RunCommand binds textures from this field, so it has to be filled before the
        // draw is kept.
        if (!r.texture) r.texture = GxGpuRef<GxGpuTexture>(texture);
        *version = 0;
        // The version handed back is 0, so new pixels in a render target do not alter the hash of
        // the draws that sample it.
        return index;
    }
    *version = GxGpuBackend::VersionOf(*texture);
    // Unlike in ReferenceSurface, seen may not be null on this path.
    if (StillSynced(*seen, texture, true, *version)) return seen->index;
    bool added;
    bool changed;
    const int32_t index = Look(GxGpuBackend::SerialOf(*texture), *version, &added, &changed);
    GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(index)];
    if (added) {
        r.texture = GxGpuRef<GxGpuTexture>(texture);
        GxGpuSurfaceDesc desc;
        texture->GetLevelDesc(0, &desc);
        r.width = desc.width;
        r.height = desc.height;
        r.levels = texture->GetLevelCount();
    }
    // Comes after Look, which has already run the kept draws that needed the former content.
    GxGpuBackend::SyncTexture(*texture);
    r.synced = true;
    r.syncedVersion = *version;
    *seen = {texture, index};
    return index;
}

// ---------------------------------------------------------------------------
// Recording

uint32_t GxGpuFrameRecorder::CurrentSnapshot() {
    const GxGpuDevice& d = m_Device;
    // While the device's state serial stands still, the last index is still right and nothing is
    // read or compared. An empty list rules this out, since m_Snapshot would point at nothing.
    if (!m_Frame.snapshots.empty() && m_StateSerial == d.m_StateSerial) return m_Snapshot;
    m_StateSerial = d.m_StateSerial;
    GxGpuFrameSnapshot& look = m_SnapshotScratch;
    d.m_States.GetDrawingStates(&look.states);
    look.viewport = d.m_Viewport;
    look.fvf = d.m_Fvf;
    // The state often goes back and forth between a few values (a glyph's
    // outline, then its face): a recent snapshot holding the same state is
    // used again, neither copied nor hashed anew.
    const size_t count = m_Frame.snapshots.size();
    // Newest first. With 10 snapshots it looks at numbers 9 down to 2; with 3 it looks at 2, 1 and
    // 0.
    for (size_t back = 1; back <= std::min(count, kSnapshotsLookedBack); ++back) {
        const GxGpuFrameSnapshot& old = m_Frame.snapshots[count - back];
        // The layout is not compared, because it follows from the vertex format code, which is.
        if (old.fvf == look.fvf && std::memcmp(&old.viewport, &look.viewport, sizeof look.viewport) == 0 &&
            std::memcmp(&old.states, &look.states, sizeof look.states) == 0) {
            m_Snapshot = static_cast<uint32_t>(count - back);
            return m_Snapshot;
        }
    }
    GxGpuFrameSnapshot& s = m_Frame.snapshots.emplace_back();
    s.states = look.states;
    s.viewport = look.viewport;
    s.fvf = look.fvf;
    s.layout = d.m_Layout;
    // Each hash is the seed of the next, so the result covers states, viewport and format together
    // and a draw can start its own hash from it.
    uint64_t h = GxGpuHashBytes(&s.states, sizeof s.states, 0);
    h = GxGpuHashBytes(&s.viewport, sizeof s.viewport, h);
    s.hash = Combine(h, s.fvf);
    // The count was taken before the new entry went in, so it is that entry's index.
    m_Snapshot = static_cast<uint32_t>(count);
    return m_Snapshot;
}

// Counts one waiting use for each place a resource appears in, so a surface that is both target 0
// and the depth-stencil surface of a command gets two. MarkRan walks the same places to take them
// off again; a new kind of reference has to be added to both. The units and streams must already
// be in the frame, since they are read from there.
GxGpuFrameCommand& GxGpuFrameRecorder::Append(GxGpuFrameCommand command) {
    auto count = [this](int32_t resource) {
        if (resource >= 0) ++m_Frame.resources[static_cast<size_t>(resource)].waiting;
    };
    for (int32_t t : command.targets) count(t);
    count(command.depth);
    count(command.source);
    for (uint32_t u = 0; u < command.unitCount; ++u) count(m_Frame.units[command.unitOffset + u].resource);
    if (command.indexed) {
        for (uint32_t i = 0; i < kGxGpuFrameStreams; ++i)
            count(m_Frame.streams[command.streamOffset + i].resource);
    }
    ++m_Waiting;
    return m_Frame.commands.push_back(command);
}

// Call it last when recording a command: it may empty the frame, and then indices, offsets and
// references taken before mean nothing.
void GxGpuFrameRecorder::CheckSize() {
    if (m_Frame.commands.size() < kMaxCommands && m_Frame.vertices.size() < kMaxVertexBytes) return;
    // Too large to keep: everything so far is drawn now, and the frame counts
    // as changed everywhere.
    RunKept();
    // The order matters: the kept commands need these references to run, and clearing the frame
    // before running it would lose their drawing.
    m_Frame.DropReferences();
    m_Frame.Clear();
    m_StateSerial = ~0ull;
    m_Unknown = true;
}

// Fills in what plain and indexed draws share. The command is not in the frame yet, only its units
// and parameters are. A changed resource may cause the kept commands to run in here, which leaves
// the frame's lists in place, so offsets already taken stay right.
GxGpuFrameCommand GxGpuFrameRecorder::BeginDraw(GxGpuPrimitiveType type, uint32_t count) {
    GxGpuDevice& d = m_Device;
    GxGpuFrameCommand c;
    c.kind = GxGpuFrameCommandKind::Draw;
    c.type = type;
    c.count = count;
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) {
        if (d.m_RenderTargets[i])
            c.targets[i] = ReferenceSurface(d.m_RenderTargets[i].Get(), &m_SeenTargets[i]);
    }
    if (d.m_DepthStencil) c.depth = ReferenceSurface(d.m_DepthStencil.Get(), &m_SeenDepth);
    GxGpuProgram* program = d.m_Program;
    // With a program every sampler is recorded; without one, only as many units as the active
    // stages.
    const uint32_t units =
        program ? kGxGpuSamplerCount : GxGlActiveStageCount(d.m_States, GxGlRenderer::BoundTextures(d));
    c.unitOffset = static_cast<uint32_t>(m_Frame.units.size());
    c.unitCount = units;
    for (uint32_t u = 0; u < units; ++u) {
        GxGpuFrameUnit unit;
        if (GxGpuTexture* texture = d.m_Textures[u].Get())
            unit.resource = ReferenceTexture(texture, &unit.version, &m_SeenUnits[u]);
        // Pushed even when nothing is bound, so that unit u is found at unitOffset + u.
        m_Frame.units.push_back(unit);
    }
    c.snapshot = CurrentSnapshot();
    if (program) {
        c.program = program;
        // The serial is what is compared between frames; the pointer only serves to draw and may
        // be cleared before then.
        c.programSerial = program->GetSerial();
        std::vector<uint8_t>& captured = m_CaptureScratch;
        captured.clear();
        c.captured = program->CaptureParameters(&captured);
        if (c.captured) {
            c.paramOffset = m_Frame.params.size();
            c.paramSize = static_cast<uint32_t>(captured.size());
            m_Frame.params.insert(m_Frame.params.end(), captured.begin(), captured.end());
        } else {
            // Parameters that cannot be read cannot be compared either, so the draw must never
            // pass as equal to another. FinishDraw also runs it at once, before they can change.
            c.unique = true;
        }
    }
    const GxGpuFrameSnapshot& s = m_Frame.snapshots[c.snapshot];
    // Without a depth-stencil surface all four flags stay false, whatever the render states say.
    if (c.depth >= 0) {
        const bool depthTest = s.states.renderStates[kGxGpuRsZEnable] != 0;
        const bool stencil = s.states.renderStates[kGxGpuRsStencilEnable] != 0 &&
                             m_Frame.resources[static_cast<size_t>(c.depth)].hasStencil;
        // A test that never or always passes decides nothing by the depth
        // (the 2D clip writes the stencil through a test that never passes).
        const uint32_t func = s.states.renderStates[kGxGpuRsZFunc];
        c.readsDepth = depthTest && func != kGxGpuCmpNever && func != kGxGpuCmpAlways;
        // Depth is written only while the depth test is on: with the test off, the write state
        // alone does not count.
        c.writesDepth = depthTest && s.states.renderStates[kGxGpuRsZWriteEnable] != 0;
        // An enabled stencil counts as both read and written, without a look at its function or
        // operations. A format without stencil bits counts as neither.
        c.readsStencil = stencil;
        c.writesStencil = stencil;
    }
    return c;
}

// Relies on the order of the enum: types from TriangleList on are triangles. Triangles drawn in
// another fill mode than solid do not count as filled, so their bounds are not held to the
// viewport's edge.
bool GxGpuFrameRecorder::IsFilled(const GxGpuFrameCommand& c) const {
    return c.type >= GxGpuPrimitiveType::TriangleList &&
           m_Frame.snapshots[c.snapshot].states.renderStates[kGxGpuRsFillMode] == kGxGpuFillSolid;
}

// Takes the hash of the geometry from the caller and mixes in targets, units and program. For a
// unique command the incoming hash is ignored and a running number is used.
void GxGpuFrameRecorder::FinishDraw(GxGpuFrameCommand& c, uint64_t h) {
    if (c.unique) {
        c.hash = ++m_UniqueHash;
    } else {
        // Serials go in and not indices: the same surface may be number 2 in one frame and 5 in
        // the next, and the draws would never match.
        for (int32_t t : c.targets)
            h = Combine(h, t < 0 ? 0 : m_Frame.resources[static_cast<size_t>(t)].serial);
        h = Combine(h, c.depth < 0 ? 0 : m_Frame.resources[static_cast<size_t>(c.depth)].serial);
        for (uint32_t u = 0; u < c.unitCount; ++u) {
            const GxGpuFrameUnit& unit = m_Frame.units[c.unitOffset + u];
            h = Combine(h,
                        unit.resource < 0 ? 0 : m_Frame.resources[static_cast<size_t>(unit.resource)].serial);
            h = Combine(h, unit.version);
        }
        h = Combine(h, c.programSerial);
        // Skipped when there are no bytes, so a draw without a program and one without parameters
        // add nothing here.
        if (c.paramSize) h = GxGpuHashBytes(m_Frame.params.data() + c.paramOffset, c.paramSize, h);
        c.hash = h;
    }
    const bool runNow = c.program && !c.captured;
    // Appended before it is run, because RunKept only sees what is in the list and has to draw the
    // earlier commands first.
    Append(c);
    // A program that cannot say its parameters draws with them now.
    if (runNow) RunKept();
    CheckSize();
}

// Copies the vertices, so the caller's memory may be reused on return. Render target 0 must be
// bound: its size limits the draw's bounds, and its index is used without a check for -1.
GxGpuResult GxGpuFrameRecorder::RecordDraw(GxGpuPrimitiveType type, uint32_t count, uint32_t vertexCount,
                                           const uint8_t* vertices, uint32_t stride) {
    GxGpuFrameCommand c = BeginDraw(type, count);
    c.vertexCount = vertexCount;
    c.stride = stride;
    const GxGpuFrameSnapshot& s = m_Frame.snapshots[c.snapshot];
    const size_t bytes = size_t{vertexCount} * stride;
    // Taken before the bytes are added, so it marks where they begin.
    c.vertexOffset = m_Frame.vertices.size();
    m_Frame.vertices.insert(m_Frame.vertices.end(), vertices, vertices + bytes);
    const GxGpuFrameResource& target = m_Frame.resources[static_cast<size_t>(c.targets[0])];
    // With a program the vertices are not trusted to be final positions, so fromVertices is false
    // and the viewport is used.
    c.bounds = GxGpuDrawBounds(s, vertices, vertexCount, stride, target.width, target.height, !c.program,
                               IsFilled(c));
    uint64_t h = 0;
    if (!c.unique) {
        h = Combine(s.hash, static_cast<uint64_t>(type) << 32 | count);
        // Two 32-bit numbers share one word without touching: 4 vertices of 20 bytes give
        // 0x0000000400000014.
        h = Combine(h, uint64_t{vertexCount} << 32 | stride);
        h = GxGpuHashBytes(vertices, bytes, h);
    }
    FinishDraw(c, h);
    return kGxGpuOk;
}

// A buffer has no damage of its own. A new version makes Look run the draws that still need the
// old bytes, and the version then enters the draw's hash, so a rewritten buffer makes the draw
// differ.
int32_t GxGpuFrameRecorder::ReferenceBuffer(GxGpuBuffer* buffer, uint64_t* version) {
    *version = GxGpuBackend::VersionOf(*buffer);
    bool added;
    bool changed;
    const int32_t index = Look(GxGpuBackend::SerialOf(*buffer), *version, &added, &changed);
    GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(index)];
    if (added) r.buffer = GxGpuRef<GxGpuBuffer>(buffer);
    // The OpenGL copy now, after kept draws that read the old one ran (Look).
    GxGpuBackend::SyncBuffer(*buffer);
    return index;
}

// Keeps no vertices: the content is identified by the serial and version of each buffer. A vertex
// declaration and render target 0 must be bound, as both are used without a check.
GxGpuResult GxGpuFrameRecorder::RecordIndexedDraw(GxGpuPrimitiveType type, uint32_t count,
                                                  uint32_t indexCount, uint32_t startIndex,
                                                  int32_t baseVertex) {
    GxGpuDevice& d = m_Device;
    GxGpuFrameCommand c = BeginDraw(type, count);
    c.indexed = true;
    c.indexCount = indexCount;
    c.startIndex = startIndex;
    c.baseVertex = baseVertex;
    c.declaration = static_cast<uint32_t>(m_Frame.declarations.size());
    // Added once per draw even when it repeats; the frame's reference keeps it alive until the
    // draw has run.
    m_Frame.declarations.push_back(d.m_Declaration);
    c.declarationSerial = d.m_Declaration->GetSerial();
    c.streamOffset = static_cast<uint32_t>(m_Frame.streams.size());
    const GxGpuFrameSnapshot& s = m_Frame.snapshots[c.snapshot];
    uint64_t h = Combine(s.hash, static_cast<uint64_t>(type) << 32 | count);
    // The cast comes first because a negative base would otherwise spread its sign over the upper
    // half and wipe out startIndex. A base of -1 fills the lower half with 0xFFFFFFFF only.
    h = Combine(h, uint64_t{startIndex} << 32 | static_cast<uint32_t>(baseVertex));
    h = Combine(h, c.declarationSerial);
    for (uint32_t i = 0; i < kGxGpuFrameStreams; ++i) {
        GxGpuFrameStream stream;
        GxGpuBuffer* buffer = nullptr;
        // The first slots are the device's vertex streams and the last one is the index buffer,
        // which keeps offset and stride 0.
        if (i < kGxGpuMaxStreams) {
            buffer = d.m_Streams[i].buffer.Get();
            stream.offset = d.m_Streams[i].offset;
            stream.stride = d.m_Streams[i].stride;
        } else {
            buffer = d.m_Indices.Get();
        }
        if (buffer) stream.resource = ReferenceBuffer(buffer, &stream.version);
        // Empty slots are stored as well, so each draw owns a fixed run of kGxGpuFrameStreams
        // entries that Append, MarkRan and RunCommand can walk without a count.
        m_Frame.streams.push_back(stream);
        h = Combine(h,
                    stream.resource < 0 ? 0 : m_Frame.resources[static_cast<size_t>(stream.resource)].serial);
        h = Combine(h, stream.version);
        h = Combine(h, uint64_t{stream.offset} << 32 | stream.stride);
    }
    const GxGpuFrameResource& target = m_Frame.resources[static_cast<size_t>(c.targets[0])];
    // Positions come from buffers that a program may move anywhere: the
    // whole viewport is the draw's area.
    c.bounds = GxGpuDrawBounds(s, nullptr, 0, 0, target.width, target.height, false, IsFilled(c));
    FinishDraw(c, h);
    return kGxGpuOk;
}

// Keeps the rectangles as given, so they must already be cut to the viewport. The viewport itself
// is not recorded with a clear.
GxGpuResult GxGpuFrameRecorder::RecordClear(const GxGpuRect* rects, uint32_t rectCount, uint32_t flags,
                                            GxGpuColor color, float z, uint32_t stencil) {
    GxGpuDevice& d = m_Device;
    GxGpuFrameCommand c;
    c.kind = GxGpuFrameCommandKind::Clear;
    // The same targets are bound when it runs, whatever it clears.
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) {
        if (d.m_RenderTargets[i]) c.targets[i] = ReferenceSurface(d.m_RenderTargets[i].Get());
    }
    if (d.m_DepthStencil) c.depth = ReferenceSurface(d.m_DepthStencil.Get());
    c.writesColor = (flags & kGxGpuClearTarget) != 0;
    c.writesDepth = (flags & kGxGpuClearZBuffer) != 0;
    c.writesStencil = (flags & kGxGpuClearStencil) != 0;
    c.flags = flags;
    c.color = color;
    c.z = z;
    c.stencil = stencil;
    c.rectOffset = static_cast<uint32_t>(m_Frame.rects.size());
    c.rectCount = rectCount;
    m_Frame.rects.insert(m_Frame.rects.end(), rects, rects + rectCount);
    GxGpuRegion area;
    for (uint32_t i = 0; i < rectCount; ++i) area.Add(rects[i]);
    // One rectangle around them all; the single rectangles stay in the frame for those who need
    // the exact area.
    c.bounds = area.Bounds();
    // Clears and copies start from different constants, so commands of the two kinds do not begin
    // alike.
    uint64_t h = Combine(0x436C656172ull, flags);
    // A colour of 0xFF000000 with stencil 1 gives 0xFF00000000000001.
    h = Combine(h, uint64_t{color} << 32 | stencil);
    // Hashed by its bytes, so 0.0 and -0.0 count as different. That costs a redraw at worst.
    h = GxGpuHashBytes(&z, sizeof z, h);
    h = GxGpuHashBytes(rects, sizeof(GxGpuRect) * rectCount, h);
    for (int32_t t : c.targets) h = Combine(h, t < 0 ? 0 : m_Frame.resources[static_cast<size_t>(t)].serial);
    c.hash = Combine(h, c.depth < 0 ? 0 : m_Frame.resources[static_cast<size_t>(c.depth)].serial);
    Append(c);
    CheckSize();
    return kGxGpuOk;
}

// Uses no device state: both surfaces and the filter come from the caller, and the other targets
// and the depth surface stay at -1.
GxGpuResult GxGpuFrameRecorder::RecordCopy(GxGpuSurface* source, const GxGpuRect& sourceRect,
                                           GxGpuSurface* dest, const GxGpuRect& destRect,
                                           GxGpuTextureFilter filter) {
    GxGpuFrameCommand c;
    c.kind = GxGpuFrameCommandKind::Copy;
    c.source = ReferenceSurface(source);
    c.targets[0] = ReferenceSurface(dest);
    // Taken after both surfaces were referenced, because adding the second may move the resource
    // list and leave an earlier reference dangling.
    const GxGpuFrameResource& from = m_Frame.resources[static_cast<size_t>(c.source)];
    // A tracked source is followed by damage, so its version is left at 0 and new pixels in it do
    // not make the copy a different command.
    c.sourceVersion = from.tracked ? 0 : GxGpuBackend::VersionOf(*source);
    c.sourceRect = sourceRect;
    c.destRect = destRect;
    c.bounds = destRect;
    c.filter = filter;
    uint64_t h = Combine(0x436F7079ull, static_cast<uint64_t>(filter));
    h = Combine(h, from.serial);
    h = Combine(h, c.sourceVersion);
    h = Combine(h, m_Frame.resources[static_cast<size_t>(c.targets[0])].serial);
    h = GxGpuHashBytes(&sourceRect, sizeof sourceRect, h);
    c.hash = GxGpuHashBytes(&destRect, sizeof destRect, h);
    Append(c);
    CheckSize();
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Running kept work

void GxGpuFrameRecorder::BeforeAccess(uint64_t serial) {
    // Inside a run the commands in question are already being drawn, and starting again would walk
    // the same list twice.
    if (m_Waiting == 0 || m_Running) return;
    const int32_t found = m_Frame.index.Find(serial);
    // Only a resource that waiting commands use forces a run; others can be touched while the work
    // stays kept. Then everything waiting runs and not just the commands that name it, since they
    // may build on the drawing before them.
    if (found >= 0 && m_Frame.resources[static_cast<size_t>(found)].waiting > 0) {
        RunKept();
    }
}

void GxGpuFrameRecorder::RunKept() {
    if (m_Waiting == 0 || m_Running) return;
    BeginRun();
    GxGpuFrameCommandList& commands = m_Frame.commands;
    // Commands already marked as run can still lie past firstWaiting, external writes among them,
    // so each is tested.
    for (size_t i = m_Frame.firstWaiting; i < commands.size(); ++i) {
        if (commands[i].ran) continue;
        // No scissor is given: the final damage is not known in the middle of a frame, so the
        // whole command is drawn.
        RunCommand(commands[i], nullptr);
        MarkRan(commands[i], true);
    }
    // The whole list has run by now, so the next call starts at the first command recorded after
    // it.
    m_Frame.firstWaiting = commands.size();
    EndRun();
}

// Undoes the counts Append made, place by place. Call it once for each command that came through
// Append; a second call would take the unsigned counts below zero and wrap them.
void GxGpuFrameRecorder::MarkRan(GxGpuFrameCommand& command, bool whole) {
    command.ran = true;
    --m_Waiting;
    auto done = [this](int32_t resource, bool written) -> GxGpuFrameResource* {
        if (resource < 0) return nullptr;
        GxGpuFrameResource& r = m_Frame.resources[static_cast<size_t>(resource)];
        --r.waiting;
        return written ? &r : nullptr;
    };
    for (int32_t t : command.targets) {
        // Only what a command writes is marked, and only when it ran without a scissor. Textures,
        // streams and copy sources just lose their waiting use.
        if (GxGpuFrameResource* r = done(t, true); r && whole) r->ranWhole = true;
    }
    if (GxGpuFrameResource* r = done(command.depth, true); r && whole) r->ranWhole = true;
    done(command.source, false);
    for (uint32_t u = 0; u < command.unitCount; ++u)
        done(m_Frame.units[command.unitOffset + u].resource, false);
    if (command.indexed) {
        for (uint32_t i = 0; i < kGxGpuFrameStreams; ++i)
            done(m_Frame.streams[command.streamOffset + i].resource, false);
    }
}

// Saves the device's bindings and state, because RunCommand overwrites them with those of the
// recorded commands. The references copied here keep the bound objects alive meanwhile. Every call
// needs an EndRun after it.
void GxGpuFrameRecorder::BeginRun() {
    GxGpuDevice& d = m_Device;
    LiveState& live = m_Live;
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) live.targets[i] = d.m_RenderTargets[i];
    live.depth = d.m_DepthStencil;
    for (uint32_t u = 0; u < kGxGpuSamplerCount; ++u) live.textures[u] = d.m_Textures[u];
    d.m_States.GetDrawingStates(&live.states);
    live.viewport = d.m_Viewport;
    live.fvf = d.m_Fvf;
    live.layout = d.m_Layout;
    live.program = d.m_Program;
    // No snapshot has this number, so the first draw of the run always sets its state.
    m_AppliedSnapshot = -1;
    // This flag stops a nested run in the recorder, and replaying below stops the core's access
    // hook.
    m_Running = true;
    d.m_Core->replaying = true;
}

void GxGpuFrameRecorder::EndRun() {
    GxGpuDevice& d = m_Device;
    LiveState& live = m_Live;
    d.m_Renderer->SetScissor(nullptr);
    // Moved and not copied, so the saved state holds no references between runs that would keep
    // objects alive.
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) d.m_RenderTargets[i] = std::move(live.targets[i]);
    d.m_DepthStencil = std::move(live.depth);
    for (uint32_t u = 0; u < kGxGpuSamplerCount; ++u) d.m_Textures[u] = std::move(live.textures[u]);
    d.m_States.SetDrawingStates(live.states);
    d.m_Viewport = live.viewport;
    d.m_Fvf = live.fvf;
    d.m_Layout = live.layout;
    d.m_Program = live.program;
    // The renderer was last set up for the final replayed command, so everything must be applied
    // anew for the caller's next draw.
    d.MarkDirty(kGxGlDirtyAll);
    for (uint32_t s = 0; s < kGxGpuSamplerCount; ++s) d.m_Renderer->MarkSamplerDirty(s);
    d.m_Core->replaying = false;
    m_Running = false;
}

// Runs one command between BeginRun and EndRun, limited to the scissor when one is given. It sets
// only what differs from the command before, so the device's bindings must not be changed from
// elsewhere during a run. Counting is left to MarkRan.
void GxGpuFrameRecorder::RunCommand(const GxGpuFrameCommand& command, const GxGpuRect* scissor) {
    GxGpuDevice& d = m_Device;
    const GxGpuFrameRecord& f = m_Frame;
    auto surfaceOf = [&f](int32_t resource) -> GxGpuSurface* {
        return resource < 0 ? nullptr : f.resources[static_cast<size_t>(resource)].surface.Get();
    };
    // The pixels were already written when the marker was recorded, so there is nothing to repeat.
    if (command.kind == GxGpuFrameCommandKind::ExternalWrite) return;
    // Handled before the targets are bound, because a copy names its own two surfaces and can
    // leave the bindings to the next command.
    if (command.kind == GxGpuFrameCommandKind::Copy) {
        d.ExecuteStretchRect(surfaceOf(command.source), command.sourceRect, surfaceOf(command.targets[0]),
                             command.destRect, command.filter, scissor);
        return;
    }
    bool targetsChanged = false;
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) {
        GxGpuSurface* want = surfaceOf(command.targets[i]);
        if (d.m_RenderTargets[i].Get() == want) continue;
        d.m_RenderTargets[i] = GxGpuRef<GxGpuSurface>(want);
        targetsChanged = true;
    }
    if (d.m_DepthStencil.Get() != surfaceOf(command.depth)) {
        d.m_DepthStencil = GxGpuRef<GxGpuSurface>(surfaceOf(command.depth));
        targetsChanged = true;
    }
    // Marked only on a real change, so a row of draws into the same target does not set it up
    // again each time.
    if (targetsChanged) d.MarkDirty(kGxGlDirtyTargets);
    if (command.kind == GxGpuFrameCommandKind::Clear) {
        d.ExecuteClear(f.rects.data() + command.rectOffset, command.rectCount, command.flags, command.color,
                       command.z, command.stencil, scissor);
        return;
    }

    // Draws that share a snapshot apply it once. Clears returned above and leave the applied
    // snapshot as it is.
    if (m_AppliedSnapshot != static_cast<int64_t>(command.snapshot)) {
        const GxGpuFrameSnapshot& s = f.snapshots[command.snapshot];
        d.m_States.SetDrawingStates(s.states);
        d.m_Viewport = s.viewport;
        d.m_Fvf = s.fvf;
        d.m_Layout = s.layout;
        // The targets are not part of a snapshot and were marked above if they changed.
        d.MarkDirty(kGxGlDirtyAll & ~kGxGlDirtyTargets);
        for (uint32_t sampler = 0; sampler < kGxGpuSamplerCount; ++sampler)
            d.m_Renderer->MarkSamplerDirty(sampler);
        m_AppliedSnapshot = command.snapshot;
    }
    bool texturesChanged = false;
    // Goes over all samplers and not just the command's units, so a texture left by an earlier
    // draw is unbound where this one has none.
    for (uint32_t u = 0; u < kGxGpuSamplerCount; ++u) {
        GxGpuTexture* want = nullptr;
        if (u < command.unitCount) {
            const int32_t resource = f.units[command.unitOffset + u].resource;
            if (resource >= 0) want = f.resources[static_cast<size_t>(resource)].texture.Get();
        }
        if (d.m_Textures[u].Get() == want) continue;
        d.m_Textures[u] = GxGpuRef<GxGpuTexture>(want);
        texturesChanged = true;
    }
    if (texturesChanged) d.MarkDirty(kGxGlDirtyTextures);
    if (d.m_Program != command.program) {
        d.m_Program = command.program;
        d.MarkDirty(kGxGlDirtyProgram | kGxGlDirtyTextures);
    }
    // A draw without a program has serial 0 and goes on. One with a serial and no pointer lost its
    // program through ForgetProgram and is skipped; MarkRan still counts it as run.
    if (command.programSerial != 0 && !command.program) return;  // the program went away
    // Draws kept for later need the parameters of the time they were recorded, as the program's
    // own may have changed since.
    const bool restore = command.program && command.captured;
    if (restore) {
        command.program->RestoreParameters(std::vector<uint8_t>(
            f.params.begin() + static_cast<ptrdiff_t>(command.paramOffset),
            f.params.begin() + static_cast<ptrdiff_t>(command.paramOffset + command.paramSize)));
    }
    d.m_Renderer->SetScissor(scissor);
    if (command.indexed) {
        GxGlIndexedDraw draw;
        draw.type = command.type;
        draw.indexCount = command.indexCount;
        draw.startIndex = command.startIndex;
        draw.baseVertex = command.baseVertex;
        draw.declaration = f.declarations[command.declaration].Get();
        for (uint32_t i = 0; i < kGxGpuFrameStreams; ++i) {
            const GxGpuFrameStream& stream = f.streams[command.streamOffset + i];
            if (stream.resource < 0) continue;
            GxGpuBuffer& buffer = *f.resources[static_cast<size_t>(stream.resource)].buffer;
            // The buffer's name is read when drawing and not when recording, so the stored stream
            // needs only the resource.
            const GLuint name = GxGpuBackend::DataOf(buffer).glBuffer;
            if (i < kGxGpuMaxStreams) {
                draw.streams[i] = {name, stream.offset, stream.stride};
            } else {
                draw.indexBuffer = name;
                // The cast holds because the last slot is filled only from the device's index
                // buffer.
                draw.indexBytes = static_cast<GxGpuIndexBuffer&>(buffer).GetIndexBytes();
            }
        }
        d.m_Renderer->DrawIndexed(draw);
    } else {
        d.m_Renderer->Draw(command.type, command.count, command.vertexCount,
                           f.vertices.data() + command.vertexOffset, command.stride);
    }
    if (restore) command.program->RestoreParameters({});
}

// ---------------------------------------------------------------------------
// The device's side

void GxGpuDevice::SetFrameComparison(bool on) {
    // A call from another thread leaves the setting as it was.
    if (!CheckRenderThread("SetFrameComparison")) return;
    m_Recorder->SetComparing(on);
}

bool GxGpuDevice::GetFrameComparison() const {
    return m_Recorder->IsComparing();
}

void GxGpuDevice::InvalidateWindow() {
    // Only a note for later: nothing is drawn or shown by this call.
    m_ShowWhole = true;
}

bool GxGpuDevice::GetLastFrameDamage(const GxGpuSurface* surface, std::vector<GxGpuRect>* rects) const {
    // With comparison off there is no damage to report, so false comes back and the caller's list
    // is left untouched, as it is for a null surface.
    if (!surface || !rects || !m_Recorder->IsComparing()) return false;
    return m_Recorder->GetLastDamage(surface, rects);
}
