// GxNcProjectWriter: writes a ".gnc" layered animation project in the order
// nc_project_read.cpp reads it, for our tools (the demo's effects) and tests.
#pragma once

#include <cstdint>
#include <span>

#include "anim2d/nc_project.h"
#include "foundation/content_file.h"
#include "foundation/content_writer.h"
#include "platform/sys/wide_string.h"

class GxNcProjectWriter {
public:
    // The header's names of the text and binary forms and its version.
    static constexpr const char* kTextMagic = "TNCPROJ";
    static constexpr const char* kBinaryMagic = "BNCPROJ";
    static constexpr uint32_t kVersion = 1;

    explicit GxNcProjectWriter(GxContentWriterBase& writer) : m_Writer(writer) {}

    // A whole file at `path` in the text or binary form (a compressed one is
    // refused: the reader does not take it); the target is left as it was on
    // any failure.
    static bool WriteFile(const GxWString& path, GxContentForm form, const GxNcProject& project,
                          std::span<const GxWString> imageSetNames);

    // The body after the header: the project's name and IDs, its motion
    // groups, one stage per entry of m_Stages and the image-set file names.
    bool WriteProject(const GxNcProject& project, std::span<const GxWString> imageSetNames);

    // The body's pieces in file order, for writers that state a part on their
    // own (a stage count with nothing behind it).
    bool WriteNameAndIds(const GxNcProject& project);
    bool WriteMotionGroups(const GxNcProject& project);
    bool WriteStageCount(uint32_t count);
    bool WriteImageSetNames(std::span<const GxWString> names);

    // One motion or layer as the lists above hold it.
    bool WriteMotion(const GxNcMotion& motion);
    bool WriteLayer(const GxNcLayer& layer);

private:
    bool WriteStrata(const GxNcLayerNode* first);

    GxContentWriterBase& m_Writer;
};
