// Loading a 10,000-row tab-separated table must take well under 100 ms: the
// file is read into lines, every row cut into its cells, quoted cells
// unquoted and integer cells converted, as the data-table loaders do.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "foundation/text_number.h"
#include "foundation/text_table.h"
#include "support/platform/temp_folder.h"

namespace {

constexpr int kRows = 10000;
// Must equal the number of tab-separated cells the fixture writes per row, since the benchmark
// indexes cells up to 13.
constexpr int kCells = 14;

struct TableFixture {
    GxTestTempFolder dir;
    TableFixture() {
        GxWString text = u"# ID\tUIType\tName\tImageSetName\tImageName\tWidth\tHeight\t...\n";
        for (int i = 0; i < kRows; ++i) {
            // Row 10, for example, starts with 10, 3 and Button_00010, and has 0x1e and 10 in
            // cells 5 and 6; cell 11 is left empty.
            text += GxFormatString(
                u"%d\t%d\tButton_%05d\t\"ui/common "
                u"共通\"\tbtn_%d_on\t0x%x\t%d\t12\t-3\t010\tメッセージ%d\t\t0\t1\n",
                i, i % 7, i, i, i * 3, i % 720, i);
        }
        dir.WriteFile("ansi.txt", GxWideToAnsi(text));
        // The same text behind a UTF-8 byte order mark; the ANSI file carries no mark.
        dir.WriteFile("utf8.txt", "\xEF\xBB\xBF" + GxWideToUtf8(text));
        std::string le = "\xFF\xFE";
        // Low byte first, to match the FF FE mark: U+5171 becomes 71 51.
        for (GxWChar c : text) le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        dir.WriteFile("utf16.txt", le);
    }
};

void BM_LoadTable10kRows(benchmark::State& state) {
    // Static, so the three files are written once, outside the timed loop, and shared by all three
    // runs.
    static TableFixture fixture;
    static const char16_t* files[] = {u"ansi.txt", u"utf8.txt", u"utf16.txt"};
    const GxWString file = files[state.range(0)];
    const GxWString path = fixture.dir.Join(file);
    std::vector<GxWString> lines;
    std::vector<GxWString> cells;
    for (auto _ : state) {
        if (!GxReadTextLines(lines, path, false)) {
            state.SkipWithError("load failed");
            return;
        }
        int64_t sum = 0;
        int rows = 0;
        for (const GxWString& line : lines) {
            // Drops the heading row, which starts with '#', so that only the generated rows are
            // counted.
            if (line.empty() || line[0] == u'#') continue;
            GxSplitTableRow(cells, line, kCells);
            // The numeric columns: decimal, hexadecimal, negative and zero-led; text and empty
            // cells are left out.
            for (int c : {0, 1, 5, 6, 7, 8, 9, 12, 13}) sum += GxStringToInt(cells[static_cast<size_t>(c)]);
            ++rows;
        }
        // Lines left over from an earlier pass would also show up here, as lines is reused.
        if (rows != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(state.range(0) == 0 ? "ANSI" : state.range(0) == 1 ? "UTF-8" : "UTF-16LE");
}
// The argument indexes files, so the range must stay within its three entries and agree with the
// labels.
BENCHMARK(BM_LoadTable10kRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
