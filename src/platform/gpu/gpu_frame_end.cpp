// Frame comparison, part 2: the end of a frame. The frame's commands are
// paired with the previous frame's; damage is followed through the frame in
// order; each group of targets drawn together runs its kept commands again
// inside its damage; what is known of each target is kept for the next frame.
#include <algorithm>
#include <numeric>

#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_internal.h"

namespace {

// Past this many differences the two frames are not searched further.
constexpr uint32_t kMaxEdits = 512;
// Targets not seen for this many frames are forgotten.
constexpr uint64_t kKnownFrames = 120;
// Marks the key of a depth-stencil surface's stencil plane: serials count up
// from 1 and never reach it.
constexpr uint64_t kStencilPlane = uint64_t{1} << 63;

uint64_t KeyOf(const GxGpuFrameResource& r, bool stencil) {
    return stencil ? r.serial | kStencilPlane : r.serial;
}

GxGpuRect WholeOf(const GxGpuFrameResource& r) {
    return {0, 0, static_cast<int32_t>(r.width), static_cast<int32_t>(r.height)};
}

int32_t Find(std::vector<int32_t>& parent, int32_t i) {
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

void Join(std::vector<int32_t>& parent, int32_t a, int32_t b) {
    if (a < 0 || b < 0) return;
    a = Find(parent, a);
    b = Find(parent, b);
    if (a != b) parent[static_cast<size_t>(b)] = a;
}

// The resource a command writes first: what decides its group.
int32_t WrittenBy(const GxGpuFrameCommand& c) {
    for (int32_t t : c.targets) {
        if (t >= 0) return t;
    }
    return c.depth;
}

}  // namespace

GxGpuRegion& GxGpuFrameRecorder::DamageOf(std::unordered_map<uint64_t, GxGpuRegion>& damage,
                                          const GxGpuFrameResource& resource, bool stencil) {
    const uint64_t key = KeyOf(resource, stencil);
    auto found = damage.find(key);
    if (found != damage.end()) return found->second;
    // At the start of the frame: what the previous frame changed, if it was
    // seen then; all of it when nothing is known.
    GxGpuRegion start;
    auto known = m_Known.find(key);
    if (known == m_Known.end()) {
        start.Add(WholeOf(resource));
    } else if (known->second.frame + 1 == m_FrameNumber) {
        start = known->second.damage;
    }
    return damage.emplace(key, start).first->second;
}

void GxGpuFrameRecorder::Spread(std::unordered_map<uint64_t, GxGpuRegion>& damage,
                                const GxGpuFrameRecord& record, const GxGpuFrameCommand& command,
                                const GxGpuRegion& area) {
    auto add = [&](int32_t resource, bool stencil) {
        if (resource < 0) return;
        const GxGpuFrameResource& r = record.resources[static_cast<size_t>(resource)];
        GxGpuRegion& d = DamageOf(damage, r, stencil);
        for (const GxGpuRect& rect : area) d.Add(GxGpuRectIntersect(rect, WholeOf(r)));
    };
    if (command.writesColor) {
        // Written as a whole (outside drawing), a depth-stencil surface changes in both planes.
        for (int32_t t : command.targets) {
            add(t, false);
            if (t >= 0 && record.resources[static_cast<size_t>(t)].hasStencil) add(t, true);
        }
    }
    if (command.writesDepth) add(command.depth, false);
    if (command.writesStencil) add(command.depth, true);
}

void GxGpuFrameRecorder::Follow(std::unordered_map<uint64_t, GxGpuRegion>& damage,
                                const GxGpuFrameCommand& c) {
    const GxGpuFrameRecord& f = m_Frame;
    auto resource = [&f](int32_t i) -> const GxGpuFrameResource& {
        return f.resources[static_cast<size_t>(i)];
    };
    switch (c.kind) {
        case GxGpuFrameCommandKind::Draw: {
            // Most draws sample only pictures from the CPU and read no depth:
            // nothing can bring damage through them.
            bool reads = c.readsDepth || c.readsStencil;
            for (uint32_t u = 0; u < c.unitCount && !reads; ++u) {
                const int32_t index = f.units[c.unitOffset + u].resource;
                reads = index >= 0 && resource(index).tracked;
            }
            if (!reads) break;
            GxGpuRegion in;
            for (uint32_t u = 0; u < c.unitCount; ++u) {
                const int32_t index = f.units[c.unitOffset + u].resource;
                if (index < 0 || !resource(index).tracked) continue;
                const GxGpuFrameResource& texture = resource(index);
                const GxGpuRegion& changed = DamageOf(damage, texture);
                if (changed.IsEmpty()) continue;
                const bool mapped =
                    !c.program &&
                    GxGpuMapSampledDamage(f.snapshots[c.snapshot], f.vertices.data() + c.vertexOffset,
                                          c.vertexCount, c.stride, u, texture.width, texture.height,
                                          texture.levels, changed, c.bounds, &in);
                if (!mapped) in.Add(c.bounds);
            }
            for (const bool stencil : {false, true}) {
                if (!(stencil ? c.readsStencil : c.readsDepth)) continue;
                for (const GxGpuRect& rect : DamageOf(damage, resource(c.depth), stencil)) {
                    in.Add(GxGpuRectIntersect(rect, c.bounds));
                }
            }
            in.Clip(c.bounds);
            if (!in.IsEmpty()) Spread(damage, f, c, in);
            break;
        }
        case GxGpuFrameCommandKind::Clear: {
            // The cleared pixels hold the same value in both frames now.
            auto cut = [&](int32_t index, bool stencil) {
                GxGpuRegion& d = DamageOf(damage, resource(index), stencil);
                for (uint32_t i = 0; i < c.rectCount; ++i) d.Subtract(f.rects[c.rectOffset + i]);
            };
            if (c.flags & kGxGpuClearTarget) {
                for (int32_t t : c.targets) {
                    if (t >= 0) cut(t, false);
                }
            }
            if (c.depth >= 0 && (c.flags & kGxGpuClearZBuffer)) cut(c.depth, false);
            if (c.depth >= 0 && (c.flags & kGxGpuClearStencil)) cut(c.depth, true);
            break;
        }
        case GxGpuFrameCommandKind::Copy: {
            // A copy between depth-stencil surfaces carries both planes.
            const GxGpuFrameResource& source = resource(c.source);
            const GxGpuFrameResource& dest = resource(c.targets[0]);
            for (const bool stencil : {false, true}) {
                if (stencil && !(dest.hasStencil && source.hasStencil)) break;
                GxGpuRegion in;
                if (source.tracked)
                    GxGpuMapCopyDamage(DamageOf(damage, source, stencil), c.sourceRect, c.destRect, &in);
                GxGpuRegion& d = DamageOf(damage, dest, stencil);
                d.Subtract(c.destRect);
                d.Add(in);
            }
            break;
        }
        case GxGpuFrameCommandKind::ExternalWrite:
            break;
    }
}

void GxGpuFrameRecorder::Walk(std::unordered_map<uint64_t, GxGpuRegion>& damage) {
    m_HashesPrevious.clear();
    m_HashesCurrent.clear();
    for (const GxGpuFrameCommand& c : m_Previous.commands) m_HashesPrevious.push_back(c.hash);
    for (const GxGpuFrameCommand& c : m_Frame.commands) m_HashesCurrent.push_back(c.hash);
    GxGpuDiff(m_HashesPrevious, m_HashesCurrent, kMaxEdits, &m_Script);
    m_SameSnapshots.assign(m_Frame.snapshots.size(), -1);
    GxGpuRegion area;
    auto changed = [&](const GxGpuFrameRecord& record, const GxGpuFrameCommand& c) {
        // A kept picture copied in stands for drawing that is still in the
        // record: that drawing, compared as it is, says what changed.
        if (c.keptPicture) return;
        area.Clear();
        record.AddWrittenArea(c, &area);
        Spread(damage, record, c, area);
    };
    for (const GxGpuDiffStep& step : m_Script) {
        switch (step.kind) {
            case GxGpuDiffStep::Removed:
                changed(m_Previous, m_Previous.commands[step.previous]);
                break;
            case GxGpuDiffStep::Added:
                changed(m_Frame, m_Frame.commands[step.current]);
                break;
            case GxGpuDiffStep::Match: {
                const GxGpuFrameCommand& p = m_Previous.commands[step.previous];
                const GxGpuFrameCommand& c = m_Frame.commands[step.current];
                if (GxGpuFrameRecord::SameCommand(m_Previous, p, m_Frame, c, &m_SameSnapshots)) {
                    Follow(damage, c);
                } else {
                    changed(m_Previous, p);
                    changed(m_Frame, c);
                }
                break;
            }
        }
    }
}

void GxGpuFrameRecorder::FindGroups(FrameGroups* groups) {
    const size_t count = m_Frame.resources.size();
    std::vector<int32_t>& parent = groups->parent;
    parent.resize(count);
    std::iota(parent.begin(), parent.end(), 0);
    groups->firstWrite.assign(count, -1);
    groups->lastWrite.assign(count, -1);
    groups->sandwiched.assign(count, 0);
    const auto commandCount = static_cast<int64_t>(m_Frame.commands.size());
    for (int64_t i = 0; i < commandCount; ++i) {
        const GxGpuFrameCommand& c = m_Frame.commands[static_cast<size_t>(i)];
        auto wrote = [&](int32_t r) {
            if (r < 0) return;
            if (groups->firstWrite[static_cast<size_t>(r)] < 0)
                groups->firstWrite[static_cast<size_t>(r)] = i;
            groups->lastWrite[static_cast<size_t>(r)] = i;
        };
        const int32_t first = WrittenBy(c);
        for (int32_t t : c.targets) {
            wrote(t);
            Join(parent, first, t);
        }
        if (c.kind != GxGpuFrameCommandKind::ExternalWrite) {
            // A depth buffer only bound (tested, or not used at all) keeps its
            // pixels: counted as written, the damage it had when first seen
            // would be drawn again in its group every frame.
            if (c.writesDepth || c.writesStencil) wrote(c.depth);
            Join(parent, first, c.depth);
        }
    }
    // A target sampled between two of its writes must hold its middle-of-frame
    // pixels everywhere the sample may read: it is drawn again whole.
    for (int64_t i = 0; i < commandCount; ++i) {
        const GxGpuFrameCommand& c = m_Frame.commands[static_cast<size_t>(i)];
        auto read = [&](int32_t r) {
            if (r < 0) return;
            const auto at = static_cast<size_t>(r);
            const bool writesIt =
                std::find(std::begin(c.targets), std::end(c.targets), r) != std::end(c.targets);
            if (writesIt ||
                (groups->firstWrite[at] >= 0 && groups->firstWrite[at] < i && groups->lastWrite[at] > i)) {
                groups->sandwiched[at] = 1;
            }
        };
        read(c.source);
        for (uint32_t u = 0; u < c.unitCount; ++u) read(m_Frame.units[c.unitOffset + u].resource);
    }
}

bool GxGpuFrameRecorder::ReadsGroup(const GxGpuFrameCommand& c, FrameGroups& groups, int32_t group) {
    return ReadsAny(c, [&](int32_t r) { return r >= 0 && Find(groups.parent, r) == group; });
}

void GxGpuFrameRecorder::RunWaiting(FrameGroups& groups, const std::vector<char>& whole,
                                    const std::vector<GxGpuRegion>& redraw) {
    if (m_Waiting == 0) return;
    // The commands go out in runs of one group, each run once per rectangle
    // of the group's redraw region. Every run is sent in the same batches as
    // when the frame is drawn whole: a software rasterizer may round a
    // triangle differently by what it was batched with, and the pixels must
    // be equal to the last bit.
    BeginRun();
    std::vector<size_t> run;
    const size_t count = m_Frame.commands.size();
    size_t i = 0;
    while (i < count) {
        if (m_Frame.commands[i].ran) {
            ++i;
            continue;
        }
        const int32_t group = Find(groups.parent, WrittenBy(m_Frame.commands[i]));
        run.clear();
        for (; i < count; ++i) {
            const GxGpuFrameCommand& c = m_Frame.commands[i];
            if (c.ran) continue;
            if (Find(groups.parent, WrittenBy(c)) != group) break;
            // A command reading its own group's pixels needs the run before it done everywhere.
            if (!run.empty() && ReadsGroup(c, groups, group)) break;
            run.push_back(i);
        }
        const auto g = static_cast<size_t>(group);
        if (whole[g]) {
            for (size_t k : run) RunCommand(m_Frame.commands[k], nullptr);
        } else {
            for (const GxGpuRect& rect : redraw[g]) {
                // Each command is a draw call of its own, so one that leaves
                // every pixel under the scissor alone can be left out.
                for (size_t k : run) {
                    const GxGpuFrameCommand& c = m_Frame.commands[k];
                    if (!GxGpuRectIsEmpty(GxGpuRectIntersect(c.bounds, rect))) RunCommand(c, &rect);
                }
            }
        }
        m_Device.m_Renderer->Flush();
        for (size_t k : run) MarkRan(m_Frame.commands[k], false);
    }
    EndRun();
}

bool GxGpuFrameRecorder::EndFrame(GxGpuSurface* backBuffer) {
    // Changes made to the back buffer outside drawing show too.
    const int32_t shown = backBuffer ? ReferenceSurface(backBuffer) : -1;
    FrameGroups groups;
    FindGroups(&groups);
    const size_t count = m_Frame.resources.size();
    std::vector<char> whole(count, 0);
    std::vector<GxGpuRegion> redraw(count);
    if (!m_Comparing || m_Unknown) {
        // Drawn whole, through the same steps as a compared frame.
        std::fill(whole.begin(), whole.end(), 1);
        RunWaiting(groups, whole, redraw);
        for (size_t r = 0; r < count; ++r) {
            const GxGpuFrameResource& resource = m_Frame.resources[r];
            if (static_cast<size_t>(Find(groups.parent, static_cast<int32_t>(r))) == r &&
                groups.firstWrite[r] >= 0) {
                m_RedrawnPixels += uint64_t{resource.width} * resource.height;
            }
        }
        Forget();
        return true;
    }
    std::unordered_map<uint64_t, GxGpuRegion> damage;
    Walk(damage);

    // The pixels each group draws again.
    std::vector<GxGpuFrameResource>& resources = m_Frame.resources;
    for (size_t r = 0; r < count; ++r) {
        const auto g = static_cast<size_t>(Find(groups.parent, static_cast<int32_t>(r)));
        if (resources[r].ranWhole || groups.sandwiched[r]) whole[g] = 1;
        // A target written this frame keeps what changed in it last frame
        // unless a command of this frame covered it.
        if (groups.firstWrite[r] >= 0 && resources[r].tracked) {
            redraw[g].Add(DamageOf(damage, resources[r]));
            if (resources[r].hasStencil) redraw[g].Add(DamageOf(damage, resources[r], true));
        }
    }
    for (size_t r = 0; r < count; ++r) {
        const auto g = static_cast<size_t>(Find(groups.parent, static_cast<int32_t>(r)));
        if (whole[g] && groups.firstWrite[r] >= 0) redraw[g].Add(WholeOf(resources[r]));
    }
    RunWaiting(groups, whole, redraw);
    for (size_t r = 0; r < count; ++r) {
        if (static_cast<size_t>(Find(groups.parent, static_cast<int32_t>(r))) == r)
            m_RedrawnPixels += redraw[r].Area();
    }

    // What the next frame starts from. Pixels no command of this frame wrote
    // kept their content through it, so they cannot differ from the last
    // frame's, whatever was assumed of them at its start: without this, the
    // part of a target that is never drawn (the margin of a power-of-two
    // frame texture), assumed changed when the target was first seen, would
    // stay damaged, and everything sampling it drawn and shown, every frame.
    // Only the bounds of what was written are needed.
    // The same holds for each plane of a depth-stencil surface: a stencil
    // cleared and written every frame leaves the depth as it was.
    std::vector<GxGpuRect> written(count);
    std::vector<GxGpuRect> stencilWritten(count);
    // Per resource: 1 bound as a depth-stencil surface, 2 its depth (or
    // colour) written, 4 its stencil.
    std::vector<uint8_t> planes(count, 0);
    GxGpuRegion area;
    for (const GxGpuFrameCommand& c : m_Frame.commands) {
        if (c.depth >= 0) {
            planes[static_cast<size_t>(c.depth)] |= 1 | (c.writesDepth ? 2 : 0) | (c.writesStencil ? 4 : 0);
        }
        for (int32_t t : c.targets) {
            if (t >= 0 && c.writesColor) planes[static_cast<size_t>(t)] |= 2 | 4;
        }
        area.Clear();
        m_Frame.AddWrittenArea(c, &area);
        if (area.IsEmpty()) continue;
        const GxGpuRect bounds = area.Bounds();
        for (int32_t t : c.targets) {
            if (t >= 0 && c.writesColor) {
                GxGpuRectAddTo(&written[static_cast<size_t>(t)], bounds);
                GxGpuRectAddTo(&stencilWritten[static_cast<size_t>(t)], bounds);
            }
        }
        if (c.depth >= 0 && c.writesDepth) GxGpuRectAddTo(&written[static_cast<size_t>(c.depth)], bounds);
        if (c.depth >= 0 && c.writesStencil)
            GxGpuRectAddTo(&stencilWritten[static_cast<size_t>(c.depth)], bounds);
    }
    auto keep = [&](const GxGpuFrameResource& resource, bool stencil, bool wasWritten,
                    const GxGpuRect& bounds) -> const GxGpuRegion& {
        GxGpuRegion changed;
        if (wasWritten) changed = DamageOf(damage, resource, stencil);
        changed.Clip(WholeOf(resource));
        if (!GxGpuRectIsEmpty(bounds)) changed.Clip(bounds);
        Known& known = m_Known[KeyOf(resource, stencil)];
        known.version = resource.version;
        known.frame = m_FrameNumber;
        known.damage = std::move(changed);
        return known.damage;
    };
    bool shownChanged = false;
    m_LastDamage.clear();
    for (size_t r = 0; r < count; ++r) {
        const GxGpuFrameResource& resource = resources[r];
        if (!resource.tracked) continue;
        const uint8_t use = planes[r];
        const bool wrote = groups.firstWrite[r] >= 0 && (!(use & 1) || (use & 2));
        GxGpuRegion& last = m_LastDamage[resource.serial];
        last = keep(resource, false, wrote, written[r]);
        if (resource.hasStencil) {
            for (const GxGpuRect& rect : keep(resource, true, (use & 4) != 0, stencilWritten[r]))
                last.Add(rect);
        }
        if (static_cast<int32_t>(r) == shown) shownChanged = !last.IsEmpty();
    }
    if (m_FrameNumber % kKnownFrames == 0) {
        std::erase_if(
            m_Known, [this](const auto& entry) { return entry.second.frame + kKnownFrames < m_FrameNumber; });
    }

    std::swap(m_Previous, m_Frame);
    m_Previous.DropReferences();
    m_Frame.Clear();
    m_StateSerial = ~0ull;
    ++m_FrameNumber;
    return shownChanged;
}

bool GxGpuFrameRecorder::GetLastDamage(const GxGpuSurface* surface, std::vector<GxGpuRect>* rects) const {
    auto found = m_LastDamage.find(GxGpuBackend::SerialOf(*surface));
    if (found == m_LastDamage.end()) return false;
    rects->assign(found->second.begin(), found->second.end());
    return true;
}
