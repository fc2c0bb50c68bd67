// Speed of the typed content stream on one million mixed values:
//   PlainByteSwap      - the floor: a loop that byte-swaps the same values out of memory
//   BinaryReader       - the binary reader over the same bytes (target: within 3x the floor)
//   ZlibUncompress     - zlib's own inflation of the compressed form's stream
//   CompressedReader   - header, inflation and reads (target: within 1.3x of zlib plus
//                        the binary read)
//   AutoExtendWriter/n - writing n values into memory (target: linear in n)
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/content_binary.h"
#include "foundation/content_compressed.h"
#include "platform/sys/write_file.h"

namespace {

// Times the content stream's writers and readers on one fixed sequence of typed values, next to a
// hand-written byte-swap loop and plain zlib as yardsticks. MixedValues generates the sequence,
// and WriteValues and ReadValues walk it with matching switches, so the two must change together.
// BinaryStream and CompressedFile encode it once and keep the bytes for the rest of the process;
// the benchmarks fetch them before their timed loops. PlainByteSwap decodes the binary layout by
// itself, so it also depends on the size of each encoded kind.
constexpr size_t kValues = 1'000'000;

enum class Kind : uint8_t { S32, F32, U8, S64, F64, U16, Bool, Vector3 };
// Repeats every ten values, with S32 three times and the other kinds once. With a tag byte before
// each value, one round takes 58 bytes: 15 for the S32s, 5 F32, 2 U8, 9 F64, 3 U16, 2 Bool, 9 S64
// and 13 Vector3. A million values thus take 5.8 million bytes.
constexpr Kind kPattern[] = {Kind::S32, Kind::F32,  Kind::S32, Kind::U8,      Kind::F64,
                             Kind::U16, Kind::Bool, Kind::S64, Kind::Vector3, Kind::S32};

// Two parallel arrays: kinds[i] says how numbers[i] is to be encoded.
struct Values {
    std::vector<Kind> kinds;
    std::vector<int64_t> numbers;  // the value of each integer kind; floats derive from it
};

const Values& MixedValues() {
    static const Values values = [] {
        Values v;
        // The fixed seed gives the same sequence on each run, so timings and compressed size stay
        // comparable.
        std::mt19937 random(12345);
        for (size_t i = 0; i < kValues; ++i) {
            v.kinds.push_back(kPattern[i % std::size(kPattern)]);
            // The cast to signed comes before the remainder, which keeps the sign, so values lie
            // between -99999 and 99999.
            v.numbers.push_back(static_cast<int32_t>(random()) % 100000);
        }
        return v;
    }();
    return values;
}

// Derives each value from its number according to its kind. The order and types written here are
// what ReadValues and PlainByteSwap expect, since both take the kinds from MixedValues and not
// from the stream.
void WriteValues(GxContentWriterBase& w, size_t count) {
    const Values& v = MixedValues();
    for (size_t i = 0; i < count; ++i) {
        int64_t n = v.numbers[i];
        switch (v.kinds[i]) {
            case Kind::S32:
                w.WriteS32("m_Value", static_cast<int32_t>(n));
                break;
            case Kind::F32:
                // Halves of numbers this small are exact in a float, so nothing is lost to
                // rounding.
                w.WriteF32("m_Value", static_cast<float>(n) * 0.5f);
                break;
            case Kind::U8:
                // Keeps the low 8 bits only: 300 is written as 44 and -1 as 255.
                w.WriteU8("m_Value", static_cast<uint8_t>(n));
                break;
            case Kind::S64:
                // The factor pushes most values beyond 32 bits, up to about 10^11 in size, so the
                // upper bytes of the S64 are in use too.
                w.WriteS64("m_Value", n * 1000003);
                break;
            case Kind::F64:
                w.WriteF64("m_Value", static_cast<double>(n) * 0.25);
                break;
            case Kind::U16:
                w.WriteU16("m_Value", static_cast<uint16_t>(n));
                break;
            case Kind::Bool:
                w.WriteBool("m_Value", (n & 1) != 0);
                break;
            case Kind::Vector3: {
                GxVector3 p;
                p.x = static_cast<float>(n), p.y = 1.0f, p.z = -2.0f;
                w.WriteVector3("m_Value", p);
                break;
            }
        }
    }
}

const GxAutoExtendBinBuffer& BinaryStream() {
    static GxAutoExtendBinBuffer buffer;
    // An empty buffer means the stream has not been built yet; later calls return the same bytes.
    if (buffer.GetUsedSize() == 0) {
        GxContentAutoExtendBinaryWriter writer(&buffer);
        WriteValues(writer, kValues);
    }
    return buffer;
}

// The compressed file, written once through the compressed writer.
const std::string& CompressedFile() {
    static const std::string file = [] {
        auto path = std::filesystem::temp_directory_path() / "gx_bench_content.zdat";
        GxSysWriteFile out;
        out.Open(path.string());
        {
            // The inner block destroys the writer before Commit, so output it still holds until
            // then can reach the file first.
            GxContentCompressedBinaryWriter writer(&out);
            writer.WriteHeader("ZBENCH", 100);
            WriteValues(writer, kValues);
        }
        out.Commit();
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the bytes in memory are needed from here on.
        std::filesystem::remove(path);
        return bytes;
    }();
    return file;
}

// Reads the values back in the order they were written and adds them up, so the compiler cannot
// drop the reads. Floating-point values are truncated to integers for the sum, which is not
// compared with anything; failure shows through the reader's error count.
void ReadValues(GxContentReaderBase& r, benchmark::State& state) {
    const Values& v = MixedValues();
    int64_t sum = 0;
    for (size_t i = 0; i < kValues; ++i) {
        switch (v.kinds[i]) {
            case Kind::S32:
                sum += r.GetS32("m_Value");
                break;
            case Kind::F32:
                sum += static_cast<int64_t>(r.GetF32("m_Value"));
                break;
            case Kind::U8:
                sum += r.GetU8("m_Value");
                break;
            case Kind::S64:
                sum += r.GetS64("m_Value");
                break;
            case Kind::F64:
                sum += static_cast<int64_t>(r.GetF64("m_Value"));
                break;
            case Kind::U16:
                sum += r.GetU16("m_Value");
                break;
            case Kind::Bool:
                sum += r.GetBool("m_Value");
                break;
            case Kind::Vector3:
                // Only x enters the sum, but the call reads the whole vector.
                sum += static_cast<int64_t>(r.GetVector3("m_Value").x);
                break;
        }
    }
    benchmark::DoNotOptimize(sum);
    if (r.GetErrorCount() != 0) state.SkipWithError("the stream did not read back");
}

// Decodes one big-endian value and moves p past it, tag included: a uint32_t advances it by 5
// bytes. The memcpy is needed because values behind a one-byte tag are not aligned. A single byte
// has no order to swap and is returned as it is.
template <typename U>
U SwapOut(const uint8_t*& p) {
    U be;
    std::memcpy(&be, p + 1, sizeof be);  // past the tag byte
    p += 1 + sizeof be;
    if constexpr (sizeof(U) == 2) return __builtin_bswap16(be);
    if constexpr (sizeof(U) == 4) return __builtin_bswap32(be);
    if constexpr (sizeof(U) == 8) return __builtin_bswap64(be);
    return be;
}

// The lower bound for a reader: it trusts the known sequence of kinds, never looks at the tags and
// checks no bounds.
void PlainByteSwap(benchmark::State& state) {
    const GxAutoExtendBinBuffer& buffer = BinaryStream();
    const Values& v = MixedValues();
    for (auto _ : state) {
        const uint8_t* p = buffer.GetData();
        int64_t sum = 0;
        for (size_t i = 0; i < kValues; ++i) {
            switch (v.kinds[i]) {
                case Kind::S32:
                    sum += static_cast<int32_t>(SwapOut<uint32_t>(p));
                    break;
                case Kind::F32:
                    sum += static_cast<int64_t>(std::bit_cast<float>(SwapOut<uint32_t>(p)));
                    break;
                case Kind::U8:
                    sum += SwapOut<uint8_t>(p);
                    break;
                case Kind::S64:
                    sum += static_cast<int64_t>(SwapOut<uint64_t>(p));
                    break;
                case Kind::F64:
                    sum += static_cast<int64_t>(std::bit_cast<double>(SwapOut<uint64_t>(p)));
                    break;
                case Kind::U16:
                    sum += SwapOut<uint16_t>(p);
                    break;
                case Kind::Bool:
                    sum += SwapOut<uint8_t>(p) != 0;
                    break;
                case Kind::Vector3: {
                    uint32_t x = __builtin_bswap32([&] {
                        uint32_t w;
                        std::memcpy(&w, p + 1, 4);
                        return w;
                    }());
                    // One tag byte and three 4-byte floats. Only x is swapped and added; y and z
                    // are stepped over.
                    p += 13;
                    sum += static_cast<int64_t>(std::bit_cast<float>(x));
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(PlainByteSwap)->Unit(benchmark::kMillisecond);

void BinaryReader(benchmark::State& state) {
    const GxAutoExtendBinBuffer& buffer = BinaryStream();
    for (auto _ : state) {
        GxContentBinaryReader reader(buffer, false);
        // Limits the reader to the bytes written, since the buffer may have more allocated than is
        // in use.
        reader.SetRange(buffer.GetData(), buffer.GetUsedSize());
        ReadValues(reader, state);
    }
}
BENCHMARK(BinaryReader)->Unit(benchmark::kMillisecond);

void ZlibUncompress(benchmark::State& state) {
    const std::string& file = CompressedFile();
    // The header stores the uncompressed size as a little-endian 32-bit number at offset 20, and
    // the zlib stream begins at offset 28.
    uLongf size = GxGetLE<uint32_t>(file, 20);
    std::vector<Bytef> out(size);
    for (auto _ : state) {
        // uncompress takes the room available through this variable and overwrites it with the
        // bytes produced, so it is set anew each time.
        uLongf produced = size;
        int code = uncompress(out.data(), &produced, reinterpret_cast<const Bytef*>(file.data()) + 28,
                              file.size() - 28);
        if (code != Z_OK) state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);

void CompressedReader(benchmark::State& state) {
    const std::string& file = CompressedFile();
    GxBinBuffer buffer;
    // Copied once outside the loop, so the timing covers header, inflation and reads but not this
    // copy.
    std::memcpy(buffer.Allocate(static_cast<uint32_t>(file.size())), file.data(), file.size());
    for (auto _ : state) {
        GxContentCompressedBinaryReader reader(buffer, false);
        uint32_t version = 0;
        // The tag has to equal the one CompressedFile wrote.
        reader.ReadHeader("ZBENCH", &version);
        ReadValues(reader, state);
    }
}
BENCHMARK(CompressedReader)->Unit(benchmark::kMillisecond);

void AutoExtendWriter(benchmark::State& state) {
    size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // A new buffer in each iteration, so growing it from empty is part of the measured cost.
        GxAutoExtendBinBuffer buffer;
        GxContentAutoExtendBinaryWriter writer(&buffer);
        WriteValues(writer, count);
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AutoExtendWriter)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

}  // namespace
