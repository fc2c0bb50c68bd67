// The edit script between two frames' commands (Myers' greedy algorithm for
// the shortest script, kept between the common start and the common end).
#include <algorithm>

#include "platform/gpu/gpu_frame_record.h"

namespace {

// How many elements the two lists have in common, counted with repeats: an
// upper bound of their longest common subsequence.
int64_t SharedCount(const uint64_t* a, int64_t an, const uint64_t* b, int64_t bn) {
    std::vector<uint64_t> x(a, a + an);
    std::vector<uint64_t> y(b, b + bn);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    int64_t shared = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < x.size() && j < y.size()) {
        if (x[i] < y[j]) {
            ++i;
        } else if (y[j] < x[i]) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return shared;
}

}  // namespace

void GxGpuDiff(const std::vector<uint64_t>& previous, const std::vector<uint64_t>& current, uint32_t maxEdits,
               std::vector<GxGpuDiffStep>* out) {
    out->clear();
    const auto n = static_cast<int64_t>(previous.size());
    const auto m = static_cast<int64_t>(current.size());
    int64_t head = 0;
    while (head < n && head < m && previous[head] == current[head]) ++head;
    int64_t tail = 0;
    while (tail < n - head && tail < m - head && previous[n - 1 - tail] == current[m - 1 - tail]) ++tail;
    for (int64_t i = 0; i < head; ++i) {
        out->push_back({GxGpuDiffStep::Match, static_cast<uint32_t>(i), static_cast<uint32_t>(i)});
    }

    // The middle: a[0..an) against b[0..bn).
    const uint64_t* a = previous.data() + head;
    const uint64_t* b = current.data() + head;
    const int64_t an = n - head - tail;
    const int64_t bn = m - head - tail;
    auto removed = [&](int64_t x) {
        out->push_back({GxGpuDiffStep::Removed, static_cast<uint32_t>(head + x), 0});
    };
    auto added = [&](int64_t y) {
        out->push_back({GxGpuDiffStep::Added, 0, static_cast<uint32_t>(head + y)});
    };

    if (an > 0 || bn > 0) {
        const int64_t limit = std::min<int64_t>(an + bn, maxEdits);
        // v[k + offset]: the furthest x on diagonal k; one copy per edit count
        // for walking back.
        const int64_t offset = limit + 1;
        std::vector<int64_t> v(static_cast<size_t>(2 * offset + 1), 0);
        std::vector<std::vector<int64_t>> trace;
        int64_t found = -1;
        // Every edit script needs at least an + bn - 2 x (the hashes the two
        // middles share) edits: past the limit, the search cannot succeed.
        const bool hopeless = an + bn > limit && an + bn - 2 * SharedCount(a, an, b, bn) > limit;
        for (int64_t d = 0; d <= limit && found < 0 && !hopeless; ++d) {
            trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
            for (int64_t k = -d; k <= d; k += 2) {
                int64_t x;
                if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) {
                    x = v[offset + k + 1];  // down: one added
                } else {
                    x = v[offset + k - 1] + 1;  // right: one removed
                }
                int64_t y = x - k;
                while (x < an && y < bn && a[x] == b[y]) {
                    ++x;
                    ++y;
                }
                v[offset + k] = x;
                if (x >= an && y >= bn) {
                    found = d;
                    break;
                }
            }
        }
        if (found < 0) {
            // Too different to be worth the search: all of the middle changed.
            for (int64_t x = 0; x < an; ++x) removed(x);
            for (int64_t y = 0; y < bn; ++y) added(y);
        } else {
            // Walk back from the end, then emit forwards.
            std::vector<GxGpuDiffStep> back;
            int64_t x = an;
            int64_t y = bn;
            for (int64_t d = found; d > 0; --d) {
                const std::vector<int64_t>& prev = trace[static_cast<size_t>(d)];  // v before step d
                auto at = [&](int64_t k) { return prev[static_cast<size_t>(k + d)]; };
                const int64_t k = x - y;
                const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
                const int64_t prevK = down ? k + 1 : k - 1;
                const int64_t prevX = at(prevK);
                const int64_t prevY = prevX - prevK;
                while (x > prevX + (down ? 0 : 1) && y > prevY + (down ? 1 : 0)) {
                    --x;
                    --y;
                    back.push_back({GxGpuDiffStep::Match, static_cast<uint32_t>(head + x),
                                    static_cast<uint32_t>(head + y)});
                }
                if (down) {
                    --y;
                    back.push_back({GxGpuDiffStep::Added, 0, static_cast<uint32_t>(head + y)});
                } else {
                    --x;
                    back.push_back({GxGpuDiffStep::Removed, static_cast<uint32_t>(head + x), 0});
                }
            }
            while (x > 0 && y > 0) {
                --x;
                --y;
                back.push_back(
                    {GxGpuDiffStep::Match, static_cast<uint32_t>(head + x), static_cast<uint32_t>(head + y)});
            }
            out->insert(out->end(), back.rbegin(), back.rend());
        }
    }
    for (int64_t i = 0; i < tail; ++i) {
        out->push_back(
            {GxGpuDiffStep::Match, static_cast<uint32_t>(n - tail + i), static_cast<uint32_t>(m - tail + i)});
    }
}
