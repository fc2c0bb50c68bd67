/*
 * Turns a file name into a usable project and takes it apart again. Load empties the object, has
 * the file parsed into it, makes full names of the image sets, acquires them from the global
 * factory and then links image keys to origin images and nested motions by name. Those links are
 * raw pointers, into sets the factory holds and into motions the project owns, so they are good
 * only while the project keeps its reference. At count zero, Release gives the sets back and
 * empties the data, but leaves the object itself to its owner.
 */
#include "anim2d/nc_project.h"

#include "anim2d/nc_image_set_factory.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"

// ---- GxNcMotion, GxNcMotionGroup, GxNcProject ----

int32_t GxNcMotion::FindLayerIndex(const GxWString& name) const {
    for (size_t i = 0; i < m_Layers.size(); ++i) {
        if (m_Layers[i]->m_LayerName == name) return static_cast<int32_t>(i);
    }
    return -1;
}

void GxNcMotion::ResolveLayerTree() {
    // Depth first with an explicit stack: the tree's depth is bounded by the reader,
    // not by the call stack.
    std::vector<GxNcLayerNode*> pending;
    if (GxNcLayerNode* root = GetTreeRoot()) pending.push_back(root);
    while (!pending.empty()) {
        GxNcLayerNode* node = pending.back();
        pending.pop_back();
        // The sibling is pushed first so that the child comes off first. For A with child B and
        // sibling C the visits run A, B, C, which is also the order of the messages below.
        if (GxNcLayerNode* next = node->NextSibling()) pending.push_back(next);
        if (GxNcLayerNode* child = node->FirstChild()) pending.push_back(child);
        node->m_LayerIndex = FindLayerIndex(node->m_LayerName);
        // The sign has to be tested before the cast, because -1 as size_t would be a huge index.
        // The pointer stays good if m_Layers grows, since each layer has its own allocation.
        node->m_Layer =
            node->m_LayerIndex < 0 ? nullptr : m_Layers[static_cast<size_t>(node->m_LayerIndex)].get();
        if (node->m_LayerIndex < 0) GxPrintError(u"LayerNotFound:%s\n", node->m_LayerName);
    }
}

GxNcMotion* GxNcMotionGroup::FindMotion(const GxWString& name) const {
    for (const auto& motion : m_Motions) {
        if (motion->m_MotionName == name) return motion.get();
    }
    return nullptr;
}

void GxNcProject::Clear() {
    m_ProjectName.clear();
    m_MotionGroups.clear();
    m_Stages.clear();
}

// ---- GxNcProjectEx ----

GxNcProjectEx::~GxNcProjectEx() {
    ReleaseImageSets();
}

void GxNcProjectEx::ReleaseImageSets() {
    GxNcCrammedImageSetFactory& factory = GxNcGetCrammedImageSetFactory();
    for (size_t i = 0; i < m_ImageSetNames.size(); ++i) {
        // A name without a flag counts as not held, so nothing is given back that was not
        // acquired. Clearing both lists afterwards makes a second call, such as the destructor's
        // after Release, do nothing.
        if (i < m_ImageSetHeld.size() && m_ImageSetHeld[i]) factory.ReleaseByName(m_ImageSetNames[i]);
    }
    m_ImageSetNames.clear();
    m_ImageSetHeld.clear();
}

void GxNcProjectEx::Release() {
    GxObjectRefCountNotAutoDelete::Release();
    if (GetRefCount() > 0) return;
    ReleaseImageSets();
    Clear();
    m_ProjectFolder.clear();
    m_ImageSetFolder.clear();
}

bool GxNcProjectEx::Load(const GxWString& path, const GxWString& imageSetFolder, bool loadTextures) {
    Release();
    m_ProjectFolder = GxStringToLower(GxPathAddSeparator(GxPathGetDirectory(path), u'/'));
    m_ImageSetFolder = GxStringToLower(GxPathAddSeparator(imageSetFolder, u'/'));
    bool read = GxNcReadProjectFile(GxPathReplaceExtension(path, u".gnc"), *this);
    // Comes before the failure check, so a failed load also leaves one reference; the project
    // factory counts on that.
    AddRef();
    if (!read) return false;

    GxNcCrammedImageSetFactory& factory = GxNcGetCrammedImageSetFactory();
    m_ImageSetHeld.assign(m_ImageSetNames.size(), false);
    for (size_t i = 0; i < m_ImageSetNames.size(); ++i) {
        // Any directory in the stored name is dropped: folder "gis" and name "fx.gis" give
        // "gis/fx.gis", the form FindKeyImage builds when it looks an image up.
        m_ImageSetNames[i] = m_ImageSetFolder + GxPathGetFileName(m_ImageSetNames[i]);
        // The factory holds the reference; only a set that was acquired is given back.
        m_ImageSetHeld[i] = factory.GetCrammedImageSet(m_ImageSetNames[i], loadTextures) != nullptr;
    }
    // Has to follow the loop above, since FindKeyImage searches the sets the factory holds.
    ResolveReferences();
    return true;
}

GxNcMotionGroup* GxNcProjectEx::FindMotionGroup(const GxWString& name) const {
    for (const auto& group : m_MotionGroups) {
        if (group->m_MotionGroupName == name) return group.get();
    }
    return nullptr;
}

GxNcMotion* GxNcProjectEx::FindMotion(const GxWString& groupName, const GxWString& motionName) const {
    GxNcMotionGroup* group = FindMotionGroup(groupName);
    return group ? group->FindMotion(motionName) : nullptr;
}

GxNcOriginImage* GxNcProjectEx::FindKeyImage(const GxNcMotionGroup& group, const GxNcMotion& motion,
                                             const GxNcLayer& layer, const GxNcImageKey& key) {
    // A key may show a nested motion or nothing at all, so a missing name is no error and gives
    // null without a message.
    if (key.m_ImageSetName.empty() || key.m_ImageFileName.empty()) return nullptr;
    GxNcOriginImage* image = GxNcGetCrammedImageSetFactory().FindOriginImage(
        m_ImageSetFolder + key.m_ImageSetName, key.m_ImageFileName);
    if (!image) {
        GxPrintSlightError(
            u"画像が存在しません MotionGroup:%s Motion:%s Layer:%s Time:%d -> ImageSet:%s File:%s\n",
            group.m_MotionGroupName, motion.m_MotionName, layer.m_LayerName, key.m_Time, key.m_ImageSetName,
            key.m_ImageFileName);
    }
    return image;
}

// Runs once all groups are read, because a key may name a motion of a later group. A missing
// target is logged and left null; the load still succeeds.
void GxNcProjectEx::ResolveReferences() {
    for (const auto& group : m_MotionGroups) {
        for (const auto& motion : group->m_Motions) {
            for (const auto& layer : motion->m_Layers) {
                for (GxNcImageKey& key : layer->ImageKeys) {
                    key.m_OriginImage = FindKeyImage(*group, *motion, *layer, key);
                    key.m_NestedMotion = nullptr;
                    if (key.m_MotionGroupName.empty()) continue;
                    key.m_NestedMotion = FindMotion(key.m_MotionGroupName, key.m_MotionName);
                    if (!key.m_NestedMotion) {
                        GxPrintSlightError(
                            u"KeyFrameが存在しないモーションを参照しています MotionGroup:%s Motion:%s "
                            u"Layer:%s "
                            u"Time:%d -> MotionGroup:%s Motion:%s\n",
                            group->m_MotionGroupName, motion->m_MotionName, layer->m_LayerName, key.m_Time,
                            key.m_MotionGroupName, key.m_MotionName);
                    }
                }
            }
        }
    }
}
