// GxPmePartsParam: a part's inverse-kinematics limits per axis and a flag
// word. The model keeps them with the part and writes them back unchanged;
// nothing here evaluates them.
#pragma once

#include <cstdint>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"

class GxPmePartsParam {
public:
    GxPmePartsParam() { Reset(); }
    virtual ~GxPmePartsParam() = default;
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);
    // Every axis takes part in IK, no limit applies, flags 0.
    void Reset();

    GxPoint3 m_IKAxisActive;
    GxPoint3 m_IKMinActive;
    GxPoint3 m_IKMaxActive;
    GxVector3 m_IKMin;
    GxVector3 m_IKMax;
    uint32_t m_Flags = 0;
};
