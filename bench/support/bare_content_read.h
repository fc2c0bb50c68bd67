// GxBenchReadBare: every value of a content stream read into a scratch
// variable of its kind with the bare reader, the least any loader does: the
// floor the file loaders' benchmarks compare with. Brackets and values of
// other kinds are skipped.
#pragma once

#include <benchmark/benchmark.h>

#include "foundation/content_reader.h"
#include "foundation/content_value.h"

// Every value of a loaded file read into a scratch variable of its kind.
inline void GxBenchReadBare(GxContentReaderBase& reader) {
    // These are declared once outside the loop, so each value overwrites the previous one of its
    // kind and nothing read is kept.
    GxF32 f;
    GxS32 s;
    GxU32 u;
    GxU64 u64;
    GxS64 s64;
    GxU8 u8;
    GxBit32 bits;
    bool b;
    GxVector2 v2;
    GxVector3 v3;
    GxVector4 v4;
    GxQuat q;
    GxFColor c;
    GxMatrix m;
    GxPoint4 p4;
    GxPoint3 p3;
    GxPoint2 p2;
    uint32_t count;
    // Each pass has to consume one value, by a typed read or by a skip; a case that did neither
    // would meet the same value again and never reach the end.
    while (!reader.IsEnd()) {
        switch (reader.PeekType()) {
            case VALTYPE_GxF32:
                reader.ReadF32("", &f);
                break;
            case VALTYPE_GxS32:
                reader.ReadS32("", &s);
                break;
            case VALTYPE_GxU32:
                reader.ReadU32("", &u);
                break;
            case VALTYPE_GxU64:
                reader.ReadU64("", &u64);
                break;
            case VALTYPE_GxS64:
                reader.ReadS64("", &s64);
                break;
            case VALTYPE_GxU8:
                reader.ReadU8("", &u8);
                break;
            case VALTYPE_GxBit32:
                reader.ReadBit32("", &bits);
                break;
            case VALTYPE_GxBool:
                reader.ReadBool("", &b);
                break;
            case VALTYPE_GxVector2:
                reader.ReadVector2("", &v2);
                break;
            case VALTYPE_GxVector3:
                reader.ReadVector3("", &v3);
                break;
            case VALTYPE_GxVector4:
                reader.ReadVector4("", &v4);
                break;
            case VALTYPE_GxQuat:
                reader.ReadQuat("", &q);
                break;
            case VALTYPE_GxFColor:
                reader.ReadFColor("", &c);
                break;
            case VALTYPE_GxMatrix:
                reader.ReadMatrix("", &m);
                break;
            case VALTYPE_GxPoint4:
                reader.ReadPoint4("", &p4);
                break;
            case VALTYPE_GxPoint3:
                reader.ReadPoint3("", &p3);
                break;
            case VALTYPE_GxPoint2:
                reader.ReadPoint2("", &p2);
                break;
            // Text has no scratch variable; handing the result to the benchmark library keeps the
            // call from being optimized away.
            case VALTYPE_GxStringUTF8:
                benchmark::DoNotOptimize(reader.GetString(""));
                break;
            // Only the list's opening is read here. Its elements come up as the next values of
            // this same loop, so nested lists need no recursion and the count goes unused.
            case VALTYPE_ListBegin:
                reader.ListBegin("", &count);
                break;
            // Whatever has no case above is stepped over, which keeps the loop moving on kinds it
            // does not know.
            default:
                reader.SkipValue();
                break;
        }
    }
    // One component of each vector, colour, matrix and point joins the plain numbers in a single
    // sum, so the compiler must treat the reads' results as used.
    benchmark::DoNotOptimize(f + static_cast<float>(s + u + u64 + s64 + u8 + bits + b) + v2.x + v3.x + v4.x +
                             q.x + c.r + m.m11 + static_cast<float>(p4.x + p3.x + p2.x));
}
