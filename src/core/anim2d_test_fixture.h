// A stand-in for the 2D animation library in the core's tests: projects and
// image sets described by the test, counted references, and a record of what
// is evaluated, fired and drawn.
//   GxFakeAnim2DService - the fake, installed while a GxFakeAnim2DScope lives
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/anim2d_service.h"

// The opaque pointers of the interface are addresses of this class's own records, cast on the way
// out and cast back on the way in. A handle from this fake therefore means nothing to another
// service, nor the reverse. Reference counts are only recorded: a project or image set stays in
// its map after its count falls to 0, so a test can still inspect it.
class GxFakeAnim2DService : public GxAnim2DServiceBase {
public:
    struct Motion {
        int32_t frames = 0;
    };
    struct Group {
        GxWString name;
        // Map entries keep their address as others are added, so a motion handle survives new
        // motions in its group. Growing Project::groups may relocate the groups, so add those
        // before handles are taken.
        std::map<GxWString, Motion> motions;
    };
    struct Project {
        GxWString file;
        std::vector<Group> groups;
        int32_t refs = 0;
    };
    struct Image {
        GxWString fileName;
        std::vector<GxAnim2DPattern> patterns;
    };
    struct ImageSet {
        GxWString name;
        // Image handles point at elements of this vector; adding an image can move them, so the
        // set has to be complete before images are looked up.
        std::vector<Image> images;
        int32_t refs = 0;
    };
    // What the last UpdateSnapShot was given, except the project, the colour and the option, which
    // are not recorded.
    struct SnapShot {
        const Motion* motion = nullptr;
        int32_t frame = -1;  // -1: not evaluated since made or cleared
        GxVector4 position;
        GxMatrix matrix;
    };
    // One DrawImagePattern or DrawImagePatternClipped call.
    struct PatternDraw {
        GxWString image;
        int32_t index = 0;
        float alpha = 0.0f;
        GxMatrix matrix;
        GxFColor diffuse;
        GxFColor additive;
        uint32_t blendMode = 0;
        bool clipped = false;
        GxRect clip;
    };

    // A project the factory would load from file (any other file loads as an
    // empty project, as the real factory's do).
    Project& AddProject(const GxWString& file) {
        auto& p = m_Projects[file];
        // A second call for the same file replaces the record, with a count of 0, and frees the
        // former one, so handles to that one are lost. The returned reference stays good while
        // other projects are added, because each record has its own allocation.
        p = std::make_unique<Project>();
        p->file = file;
        return *p;
    }
    // A readable image set (any other name fails to load).
    ImageSet& AddImageSet(const GxWString& name) {
        auto& s = m_Sets[name];
        // Replaces an earlier set of the same name, as AddProject does for a file.
        s = std::make_unique<ImageSet>();
        s->name = name;
        return *s;
    }
    // Unlike CreateProject, this neither adds a missing project nor touches the count or the call
    // log.
    Project* FindProject(const GxWString& file) {
        auto found = m_Projects.find(file);
        return found == m_Projects.end() ? nullptr : found->second.get();
    }
    ImageSet* FindSet(const GxWString& name) {
        auto found = m_Sets.find(name);
        return found == m_Sets.end() ? nullptr : found->second.get();
    }
    // References held on every project and image set.
    int32_t LiveReferences() const {
        // Two requests for one project and a single release leave 1; a balanced run leaves 0.
        int32_t live = 0;
        for (const auto& [name, p] : m_Projects) live += p->refs;
        for (const auto& [name, s] : m_Sets) live += s->refs;
        return live;
    }

    GxNcProjectEx* CreateProject(const GxWString& fileName, const GxWString& /*imageSetFolder*/) override {
        calls.push_back("CreateProject");
        Project* p = FindProject(fileName);
        // An unknown file is registered as an empty project, so a repeated request finds the same
        // record and raises its count to 2 instead of making another.
        if (!p) p = &AddProject(fileName);
        ++p->refs;
        return reinterpret_cast<GxNcProjectEx*>(p);
    }
    void ReleaseProject(GxNcProjectEx* project) override {
        calls.push_back("ReleaseProject");
        --P(project)->refs;
    }
    bool HasMotionGroup(const GxNcProjectEx* project, const GxWString& groupName) override {
        return FindGroup(project, groupName) != nullptr;
    }
    bool GetFirstMotionGroupName(const GxNcProjectEx* project, GxWString* groupName) override {
        // The name is written only when there is a group; the caller's string is otherwise left
        // alone. The first group is the one the test added first.
        if (P(project)->groups.empty()) return false;
        *groupName = P(project)->groups.front().name;
        return true;
    }
    GxNcMotion* FindMotion(const GxNcProjectEx* project, const GxWString& groupName,
                           const GxWString& motionName) override {
        Group* group = FindGroup(project, groupName);
        if (!group) return nullptr;
        auto found = group->motions.find(motionName);
        // The handle is the address of the map's own value, which GetMotionFrameCount and
        // UpdateSnapShot cast back.
        return found == group->motions.end() ? nullptr : reinterpret_cast<GxNcMotion*>(&found->second);
    }
    int32_t GetMotionFrameCount(const GxNcMotion* motion) override {
        return reinterpret_cast<const Motion*>(motion)->frames;
    }

    GxNcMotionSnapShotEx* CreateSnapShot() override {
        // Each snapshot is allocated separately, so its handle stays valid when the vector grows.
        m_SnapShots.push_back(std::make_unique<SnapShot>());
        return reinterpret_cast<GxNcMotionSnapShotEx*>(m_SnapShots.back().get());
    }
    void DestroySnapShot(GxNcMotionSnapShotEx* snapshot) override {
        // Matched by address, so a null or unknown handle removes nothing.
        std::erase_if(m_SnapShots, [&](const auto& s) { return s.get() == S(snapshot); });
    }
    // Only the contents go back to the defaults, with frame -1 and no motion; the handle stays
    // usable.
    void ClearSnapShot(GxNcMotionSnapShotEx* snapshot) override { *S(snapshot) = SnapShot(); }
    void UpdateSnapShot(GxNcMotionSnapShotEx* snapshot, GxNcProjectEx* /*project*/, GxNcMotion* motion,
                        int32_t frame, const GxVector4& position, const GxMatrix& matrix,
                        const GxFColor& /*colour*/, int32_t /*option*/) override {
        SnapShot* s = S(snapshot);
        s->motion = reinterpret_cast<const Motion*>(motion);
        // The frame is kept as given, not limited to the motion's length: frame 12 of a 10-frame
        // motion is recorded as 12, so a test can see what the caller computed.
        s->frame = frame;
        s->position = position;
        s->matrix = matrix;
        evaluatedFrames.push_back(frame);
    }
    void FireSystemSoundKeys(GxNcMotionSnapShotEx* /*snapshot*/, GxNcMotion* /*motion*/,
                             int32_t frame) override {
        // Logged on every call, apart from evaluatedFrames, so a test can compare the frames fired
        // with the frames evaluated.
        firedFrames.push_back(frame);
    }
    // Stores a copy, so a later update, clear or destroy does not change what was recorded as
    // drawn.
    void DrawSnapShot(GxNcMotionSnapShotEx* snapshot) override { drawnSnapShots.push_back(*S(snapshot)); }

    GxNcCrammedImageSet* CreateImageSet(const GxWString& name, bool /*loadTextures*/) override {
        // Logged before the lookup, so a request that fails is in the list too.
        calls.push_back("CreateImageSet");
        ImageSet* s = FindSet(name);
        if (!s) return nullptr;
        ++s->refs;
        return reinterpret_cast<GxNcCrammedImageSet*>(s);
    }
    void ReleaseImageSet(GxNcCrammedImageSet* set) override {
        calls.push_back("ReleaseImageSet");
        --reinterpret_cast<ImageSet*>(set)->refs;
    }
    const GxNcOriginImage* FindImage(const GxNcCrammedImageSet* set, const GxWString& name) override {
        // Iterates by reference because the address of the element itself is returned; a copy
        // would leave a dangling handle.
        for (const Image& image : Set(set)->images) {
            if (image.fileName == name) return reinterpret_cast<const GxNcOriginImage*>(&image);
        }
        return nullptr;
    }
    int32_t GetImageCount(const GxNcCrammedImageSet* set) override {
        return static_cast<int32_t>(Set(set)->images.size());
    }
    const GxNcOriginImage* GetImage(const GxNcCrammedImageSet* set, int32_t index) override {
        // Tested while the index is still signed, since -1 would become a huge size_t. With three
        // images, 0 to 2 are valid and -1 and 3 give null.
        if (index < 0 || index >= GetImageCount(set)) return nullptr;
        return reinterpret_cast<const GxNcOriginImage*>(&Set(set)->images[static_cast<size_t>(index)]);
    }
    GxWString GetImageFileName(const GxNcOriginImage* image) override { return I(image)->fileName; }
    bool GetPattern(const GxNcOriginImage* image, int32_t index, GxAnim2DPattern* pattern) override {
        // The null test comes first, so the later conditions can read the image. On false the
        // caller's pattern is unchanged.
        if (!image || index < 0 || index >= static_cast<int32_t>(I(image)->patterns.size())) return false;
        *pattern = I(image)->patterns[static_cast<size_t>(index)];
        return true;
    }
    void DrawImagePattern(const GxNcOriginImage* image, int32_t index, float alpha, const GxMatrix& matrix,
                          const GxFColor& diffuse, const GxFColor& additive, uint32_t blendMode) override {
        // The index is recorded unchecked, and alpha is kept beside the diffuse colour without
        // being multiplied in, so a test sees each argument as it was passed.
        patternDraws.push_back(
            {I(image)->fileName, index, alpha, matrix, diffuse, additive, blendMode, false, {}});
    }
    void DrawImagePatternClipped(const GxNcOriginImage* image, const GxRect& clip, int32_t index,
                                 const GxMatrix& matrix, float alpha, const GxFColor& diffuse,
                                 const GxFColor& additive, uint32_t blendMode) override {
        // The braces follow the member order of PatternDraw, not this method's parameter order, in
        // which the clip comes second and the matrix before alpha. Reordering the members means
        // changing both lists.
        patternDraws.push_back(
            {I(image)->fileName, index, alpha, matrix, diffuse, additive, blendMode, true, clip});
    }

    std::vector<std::string> calls;  // the factory requests, in order
    // Nothing here empties the logs, so a test that checks one phase has to clear them itself
    // before it.
    std::vector<int32_t> evaluatedFrames;
    std::vector<int32_t> firedFrames;
    std::vector<SnapShot> drawnSnapShots;
    std::vector<PatternDraw> patternDraws;

private:
    static Project* P(const GxNcProjectEx* p) {
        // The interface passes const handles, but the records behind them are not const objects,
        // so casting const away to change counts or return a mutable motion is defined.
        return reinterpret_cast<Project*>(const_cast<GxNcProjectEx*>(p));
    }
    static ImageSet* Set(const GxNcCrammedImageSet* s) {
        return reinterpret_cast<ImageSet*>(const_cast<GxNcCrammedImageSet*>(s));
    }
    static const Image* I(const GxNcOriginImage* i) { return reinterpret_cast<const Image*>(i); }
    static SnapShot* S(GxNcMotionSnapShotEx* s) { return reinterpret_cast<SnapShot*>(s); }
    Group* FindGroup(const GxNcProjectEx* project, const GxWString& name) {
        // The first group of the name wins when a test added duplicates. HasMotionGroup and
        // FindMotion both come here, so they agree on which groups exist.
        for (Group& group : P(project)->groups) {
            if (group.name == name) return &group;
        }
        return nullptr;
    }

    std::map<GxWString, std::unique_ptr<Project>> m_Projects;
    std::map<GxWString, std::unique_ptr<ImageSet>> m_Sets;
    std::vector<std::unique_ptr<SnapShot>> m_SnapShots;
};

// Installs the fake while it lives.
class GxFakeAnim2DScope {
public:
    // The service is declared before m_Previous and so is fully constructed when this initialiser
    // installs it; swapping the two members would break that.
    GxFakeAnim2DScope() : m_Previous(GxSetAnim2DService(&service)) {}
    // Runs before the fake is destroyed, so the global pointer does not outlive it. Scopes must
    // end in reverse order of creation to restore the right service, and a holder with a snapshot
    // from this fake must be reset first, because it calls back into its maker.
    ~GxFakeAnim2DScope() { GxSetAnim2DService(m_Previous); }
    GxFakeAnim2DScope(const GxFakeAnim2DScope&) = delete;
    GxFakeAnim2DScope& operator=(const GxFakeAnim2DScope&) = delete;

    GxFakeAnim2DService service;

private:
    GxAnim2DServiceBase* m_Previous;
};
