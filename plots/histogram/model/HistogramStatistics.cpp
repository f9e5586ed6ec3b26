/*
 * Computes statistics of a histogram's visible events (count, share, mean, geometric mean and CV)
 * and formats them for a grid or a single lookup. compute gathers the listed slots and groups
 * their membership columns eight at a time. Working through blocks of visible events, it gives
 * each event one byte per group, with a bit set for each of the group's slots that holds the
 * event. Counts, sums and log sums are kept per (group, byte) Bin rather than per slot. Each
 * slot's totals are the sum over the 128 bytes that have its bit set, and its squared deviations
 * are rebuilt exactly from per-Bin deviations. The events are therefore read at most twice,
 * however many slots are listed.
 */
#include "plots/histogram/model/HistogramStatistics.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "core/AxisScaling.h"
#include "core/Numbers.h"
#include "core/VectorState.h"
#include "output/model/StatisticsGrid.h"
#include "output/model/StatisticsTable.h"

namespace qv {

// Slots above maxPopulations are definitions and are listed whenever they are in use. Marker slots
// must also be of type "Histogram" on this channel.
bool HistogramListsSlot(const PopulationRecord& record, int slot, int maxPopulations, int channel) {
    if (!record.InUse) return false;
    if (slot > maxPopulations) return true;
    return record.Type == "Histogram" && record.AxisX == channel;
}

namespace {

// mask[i] := a byte with bit j set where members[j][i] is 1, for the
// columns given (at most 8; a column left out has no members), sixteen
// events at a time.
void markMembers(const uint8_t* const* members, const uint8_t* bits, size_t columns, uint8_t* mask, size_t n) {
    // _mm_cmpeq_epi8 against ones yields 0xFF only for bytes equal to 1, so any other membership
    // value counts as not a member. ANDing with the slot's bit and ORing builds the byte for 16
    // events at a time, and the scalar loop handles the remaining n % 16 events.
    const __m128i ones = _mm_set1_epi8(1);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i m = _mm_setzero_si128();
        for (size_t j = 0; j < columns; ++j) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(members[j] + i));
            m = _mm_or_si128(m, _mm_and_si128(_mm_cmpeq_epi8(v, ones), _mm_set1_epi8(static_cast<char>(bits[j]))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + i), m);
    }
    for (; i < n; ++i) {
        unsigned m = 0;
        for (size_t j = 0; j < columns; ++j) m |= members[j][i] == 1 ? bits[j] : 0u;
        mask[i] = static_cast<uint8_t>(m);
    }
}

void finish(const HistogramStatisticsComputer::Sums& s, HistogramStatistics& out) {
    // out is reset first, so entries with no events read as all zeros. Number is held at INT32_MAX
    // for larger counts.
    out = HistogramStatistics{};
    out.Number = static_cast<int32_t>(std::min<int64_t>(s.n, INT32_MAX));
    if (s.n <= 0) return;
    const double n = static_cast<double>(s.n);
    out.Mean = s.mean();
    // GeoMean is 10 raised to the mean log. For example, the values 1, 10 and 100 have mean log 1,
    // giving a GeoMean of 10.
    out.GeoMean = std::pow(10.0, s.sums.lane(1).value() / n);
    // Negative squares, which can only come from rounding, are clamped to 0 before the square
    // root.
    if (out.Mean > 0.0) out.CV = std::sqrt(std::max(0.0, s.squares) / n) / out.Mean;
}

}  // namespace

template <class Visit>
void HistogramStatisticsComputer::forEachBlock(const float* values, int32_t last, int32_t step, const uint8_t* shown,
                                               Visit visit) {
    // Each block spans step * kBlock event numbers, so it visits at most kBlock events and fits
    // events_ and xs_. For example, step 2 covers events 1, 3, …, 16383 in the first block. The
    // int64 arithmetic keeps first + stride from overflowing.
    const int64_t stride = static_cast<int64_t>(step) * kBlock;
    size_t at = 0;
    for (int64_t first = 1; first <= last; first += stride) {
        const int64_t end = std::min<int64_t>(last + 1, first + stride);
        int32_t* events = events_.data();
        double* xs = xs_.data();
        size_t n = 0;
        for (int64_t e = first; e < end; e += step) {
            if (shown && shown[e] != 1) continue;
            events[n] = static_cast<int32_t>(e);
            xs[n] = values[e];
            ++n;
        }
        // A block in which the shown filter hides every event is skipped without advancing at, so
        // at always indexes the visible events in order.
        if (n == 0) continue;
        visit(first, n, at);
        at += n;
    }
}

void HistogramStatisticsComputer::markGroup(size_t gi, int64_t first, size_t n, int32_t step, bool everyEvent,
                                            uint8_t* mask) {
    const uint8_t* members[8];
    uint8_t bits[8];
    size_t columns = 0;
    // Bit j stays tied to listed position gi * 8 + j even when earlier columns are null and
    // skipped, which matches the i % 8 that entrySums reads.
    for (unsigned j = 0; j < 8; ++j) {
        if (!columns_[gi * 8 + j]) continue;
        members[columns] = columns_[gi * 8 + j];
        bits[columns] = static_cast<uint8_t>(1u << j);
        ++columns;
    }
    // With step 1 and no filter, the block's events are first..first + n - 1, so each column can
    // be offset and read by the SIMD path. Otherwise each event is gathered by its number.
    if (step == 1 && everyEvent) {
        for (size_t j = 0; j < columns; ++j) members[j] += first;
        markMembers(members, bits, columns, mask, n);
        return;
    }
    const int32_t* events = events_.data();
    for (size_t i = 0; i < n; ++i) {
        unsigned m = 0;
        for (size_t j = 0; j < columns; ++j) m |= members[j][events[i]] == 1 ? bits[j] : 0u;
        mask[i] = static_cast<uint8_t>(m);
    }
}

HistogramStatisticsComputer::Sums HistogramStatisticsComputer::entrySums(size_t i) const {
    const Bin* group = bins_.data() + (i / 8) * 256;
    const unsigned bit = 1u << (i % 8);
    Sums s;
    // Byte 0 belongs to no slot and is never read. Every other byte with this slot's bit set
    // contributes, 128 bytes in all.
    for (unsigned byte = 1; byte < 256; ++byte) {
        if (!(byte & bit)) continue;
        s.n += group[byte].n;
        s.sums.add(group[byte].sums);
    }
    return s;
}

void HistogramStatisticsComputer::compute(const HistogramStatisticsInput& in, std::vector<HistogramStatistics>& stats) {
    const int entries = in.maxPopulations + in.maxDefinitions;
    // stats only grows, so entries of slots that are not listed keep their old values.
    if (static_cast<int>(stats.size()) < entries + 1) stats.resize(static_cast<size_t>(entries) + 1);

    const FileRecord& file = *in.file;
    const int slots = std::min(entries, static_cast<int>(in.populations.size()) - 1);
    const int32_t last = std::min(file.EventCount, file.WorkingData.maxEvent());
    const bool hasChannel = in.channel >= 1 && in.channel <= file.ParameterCount &&
                            in.channel <= file.WorkingData.maxColumn() && last >= 1;
    // Membership is used only when it covers every event up to last. Otherwise every slot has no
    // members.
    const bool hasMembership = last >= 1 && file.Membership.maxEvent() >= last;

    listed_.clear();
    for (int k = 1; k <= slots; ++k)
        if (HistogramListsSlot(in.populations[static_cast<size_t>(k)], k, in.maxPopulations, in.channel))
            listed_.push_back(k);

    const uint8_t* shown = nullptr;
    bool anyVisible = hasChannel;
    if (in.shownPopulation != 0) {
        if (hasMembership && in.shownPopulation > 0 && in.shownPopulation <= file.Membership.maxColumn())
            shown = file.Membership.column(in.shownPopulation);
        else
            anyVisible = false;
    }

    // Membership columns of the listed slots, 8 to a group; a column the
    // file lacks has no members.
    const size_t groups = (listed_.size() + 7) / 8;
    columns_.assign(groups * 8, nullptr);
    for (size_t i = 0; i < listed_.size(); ++i)
        if (hasMembership && listed_[i] <= file.Membership.maxColumn())
            columns_[i] = file.Membership.column(listed_[i]);
    // Each group gets one Bin for each of its 256 possible membership bytes, all reset on every
    // call.
    bins_.assign(groups * 256, Bin{});

    Sums visible;
    if (anyVisible) {
        const float* values = file.WorkingData.column(in.channel);
        const int32_t step = std::max<int32_t>(1, in.drawStep);
        // The number of events 1, 1 + step, … up to last. For example, last = 10 and step = 3 give
        // events 1, 4, 7 and 10, and (9 / 3) + 1 = 4. This is an upper bound when a filter hides
        // events.
        const size_t visited = static_cast<size_t>((last - 1) / step) + 1;
        events_.resize(kBlock);
        xs_.resize(kBlock);
        logs_.resize(kBlock);
        // patterns_ only grows. Row gi starts at gi * visited, so every group has room for every
        // visited event.
        if (patterns_.size() < groups * visited) patterns_.resize(groups * visited);
        // First pass, block by block: the visible events' values and logs,
        // then each group's membership bytes, then the pattern sums.
        forEachBlock(values, last, step, shown, [&](int64_t first, size_t n, size_t at) {
            const double* xs = xs_.data();
            double* logs = logs_.data();
            ClearUpperVectorHalves();  // one logarithm per event
            for (size_t i = 0; i < n; ++i) logs[i] = Log10(xs[i]);
            for (size_t i = 0; i < n; ++i) visible.sums.add(DoublePair{xs[i], logs[i]});
            visible.n += static_cast<int64_t>(n);
            for (size_t gi = 0; gi < groups; ++gi) {
                uint8_t* mask = patterns_.data() + gi * visited + at;
                // The fast path of markGroup applies only when no shown filter is set, because
                // only then are the block's events contiguous.
                markGroup(gi, first, n, step, !shown, mask);
                Bin* bins = bins_.data() + gi * 256;
                // Events of no listed slot go to pattern 0, which no entry
                // reads: a branch per event costs more.
                for (size_t i = 0; i < n; ++i) {
                    Bin& b = bins[mask[i]];
                    ++b.n;
                    b.sums.add(DoublePair{xs[i], logs[i]});
                }
            }
        });

        // Second pass, only where a CV is taken (a mean above 0): squared
        // distances from the visible events' own mean, and for each
        // pattern from its own mean.
        const double visibleMean = visible.mean();
        for (Bin& b : bins_)
            if (b.n > 0) b.mean = b.sums.lane(0).value() / static_cast<double>(b.n);
        // CV is taken only for a positive mean, so when neither the visible events nor any listed
        // entry has one, the second pass is skipped.
        bool anySpread = visibleMean > 0.0;
        for (size_t i = 0; i < listed_.size() && !anySpread; ++i) {
            const Sums s = entrySums(i);
            anySpread = s.mean() > 0.0;
        }
        // Written for any element type, so it can read the float column directly or the double
        // scratch of a block.
        const auto spread = [&](const auto* xs, size_t n, size_t at) {
            // Four running sums, so each addition need not wait for the last.
            double squares[4] = {0.0, 0.0, 0.0, 0.0};
            size_t i = 0;
            for (; i + 4 <= n; i += 4)
                for (size_t k = 0; k < 4; ++k) {
                    const double d = xs[i + k] - visibleMean;
                    squares[k] += d * d;
                }
            for (; i < n; ++i) {
                const double d = xs[i] - visibleMean;
                squares[0] += d * d;
            }
            visible.squares += (squares[0] + squares[1]) + (squares[2] + squares[3]);
            for (size_t gi = 0; gi < groups; ++gi) {
                const uint8_t* mask = patterns_.data() + gi * visited + at;
                Bin* bins = bins_.data() + gi * 256;
                for (size_t e = 0; e < n; ++e) {
                    Bin& b = bins[mask[e]];
                    // Each event's distance from its Bin's own mean. These distances sum to nearly
                    // 0 and feed the cross term of the formula below.
                    const double d = xs[e] - b.mean;
                    b.distances += d;
                    b.squares += d * d;
                }
            }
        };
        // With step 1 and no filter, visible event e is pattern index e - 1, so the whole column
        // from event 1 is read at once with at = 0.
        if (anySpread && step == 1 && !shown) {
            spread(values + 1, static_cast<size_t>(last), 0);
        } else if (anySpread) {
            // Otherwise the blocks are walked again with the same filter, so each block's at
            // matches the offsets written in the first pass.
            forEachBlock(values, last, step, shown, [&](int64_t, size_t n, size_t at) { spread(xs_.data(), n, at); });
        }
    }

    HistogramStatistics& all = stats[0];
    finish(visible, all);
    all.Fraction = 1.0;
    for (size_t i = 0; i < listed_.size(); ++i) {
        Sums s = entrySums(i);
        // The entry's squared distances from its own mean m, pattern by
        // pattern: over a pattern of mean c, sum (x - m)^2 =
        // sum (x - c)^2 + 2 (c - m) sum (x - c) + n (c - m)^2. Every term
        // but the small middle one is a sum of squares, so nothing cancels.
        const double mean = s.mean();
        const Bin* group = bins_.data() + (i / 8) * 256;
        const unsigned bit = 1u << (i % 8);
        for (unsigned byte = 1; byte < 256; ++byte) {
            const Bin& b = group[byte];
            if (!(byte & bit) || b.n == 0) continue;
            // For example, a pattern holding 1 and 3 has c = 2, squares 2 and distances 0. With m
            // = 1 the formula gives 2 + 0 + 2 * 1 * 1 = 4, which equals (1 - 1)^2 + (3 - 1)^2.
            const double offset = b.mean - mean;
            s.squares += b.squares + 2.0 * offset * b.distances + static_cast<double>(b.n) * offset * offset;
        }
        HistogramStatistics& out = stats[static_cast<size_t>(listed_[i])];
        finish(s, out);
        // The Fraction of each listed entry is relative to the visible count, and 0 when nothing
        // is visible.
        out.Fraction = all.Number > 0 ? static_cast<double>(out.Number) / all.Number : 0.0;
    }
}

std::string HistogramStatisticText(const HistogramStatistics& s, HistogramStatistic which, StatisticSource values) {
    switch (which) {
        case HistogramStatistic::Number: return NumberText(s.Number);
        case HistogramStatistic::Fraction: return NumberText(TruncateTwoDecimals(s.Fraction, true));
        case HistogramStatistic::Mean: return NumberText(TruncateTwoDecimals(s.Mean, false, values));
        case HistogramStatistic::GeoMean: return NumberText(TruncateTwoDecimals(s.GeoMean, false, values));
        case HistogramStatistic::CV: return NumberText(TruncateTwoDecimals(s.CV, true, values));
    }
    // Reached only for a value outside the enumeration, which gives an empty text.
    return {};
}

void FillHistogramStatisticsGrid(StatisticsGrid& grid, const HistogramGridOptions& options, const FileRecord& file,
                                 std::span<const PopulationRecord> populations,
                                 const std::vector<HistogramStatistics>& stats) {
    static const char* const titles[6] = {"", "Number", "% of vis", "X mean", "X geomean", "CV"};
    StatisticsTableLayout layout;
    std::vector<int> shownColumns;
    // Grid columns 1..5 are kept in order. titles[0] is the label column, so it is never pushed.
    for (int c = 1; c <= 5; ++c) {
        if (!options.columnShown[static_cast<size_t>(c)]) continue;
        shownColumns.push_back(c);
        layout.titles.emplace_back(titles[c]);
    }
    layout.fileNameRow = options.fileNameRow;
    layout.sampleIdRow = options.sampleIdRow;
    layout.commentsRow = options.commentsRow;
    layout.copying = options.copying;
    layout.corner = options.fastDraw ? "FAST DRAW" : "";

    // A default entry stands in for slots beyond the end of stats, so their rows read as zeros.
    static const HistogramStatistics none;
    auto addData = [&](const std::string& label, const HistogramStatistics& s) {
        StatisticsTableRow row{label, {}};
        // Grid columns 1..5 are the statistics in their order.
        for (int c : shownColumns) row.cells.push_back(HistogramStatisticText(s, static_cast<HistogramStatistic>(c - 1)));
        layout.rows.push_back(std::move(row));
    };
    addData("Visible", stats.empty() ? none : stats[0]);
    const int slots = std::min(options.maxPopulations + options.maxDefinitions,
                               static_cast<int>(populations.size()) - 1);
    for (int k = 1; k <= slots; ++k) {
        const PopulationRecord& p = populations[static_cast<size_t>(k)];
        if (!HistogramListsSlot(p, k, options.maxPopulations, options.channel)) continue;
        addData(p.Name, static_cast<size_t>(k) < stats.size() ? stats[static_cast<size_t>(k)] : none);
    }
    FillStatisticsTable(grid, layout, file);
}

std::optional<double> LookUpHistogramStatistic(const std::vector<HistogramStatistics>& stats,
                                               const std::string& region, const std::string& stat) {
    const std::optional<double> number = ParseNumber(region);
    // A region that does not parse as a number gives 0 rather than no value.
    if (!number) return 0.0;
    // Compared before any conversion, so a huge number is out of range
    // rather than an overflow.
    if (!(std::fabs(*number) < 1.0e9)) return std::nullopt;
    const int32_t k = CLng(*number);
    // A negative index, or one past the table, gives no value.
    if (k < 0 || static_cast<size_t>(k) >= stats.size()) return std::nullopt;
    const HistogramStatistics& s = stats[static_cast<size_t>(k)];
    if (stat == "number") return static_cast<double>(s.Number);
    if (stat == "vis") return s.Fraction * 100.0;
    if (stat == "xmean") return s.Mean;
    if (stat == "xgeomean") return s.GeoMean;
    if (stat == "cv") return s.CV * 100.0;
    return 0.0;
}

}  // namespace qv
