/*
 * Works out the expected report by brute force. A ReferenceWalk steps through the combinations of
 * pick positions, next_reference_schedule stops at those whose days all differ, and
 * reference_block turns each into GBK text. reference_report joins the blocks, while
 * reference_schedules collects the bare days. The walk can also be driven one plan at a time,
 * without holding the whole report.
 */
#include "reference_report.h"

#include "literal_text.h"

namespace {

bool all_days_differ(const Schedule& schedule)
{
    for (int i = 0; i < kEmployeeCount; ++i)
        for (int j = i + 1; j < kEmployeeCount; ++j)
            if (schedule.days[i] == schedule.days[j]) return false;
    return true;
}

// Moves to the next combination, 陈's position fastest; false after the last.
bool advance(ReferenceWalk& walk)
{
    // Counts like an odometer: a position that reaches its employee's pick count returns to 0 and
    // carries to the employee before. With counts of 2 for the last two, their positions go 0 0, 0
    // 1, 1 0, 1 1. Each count must be at least 1, because the test for the end is equality after
    // the increment.
    int e = kEmployeeCount - 1;
    while (e >= 0 && ++walk.positions[e] == walk.table->pick_counts[e]) walk.positions[e--] = 0;
    return e >= 0;
}

}  // namespace

// The walk keeps a pointer to the table, so the table must outlive it and stay unchanged
// meanwhile.
ReferenceWalk start_reference_walk(const PreferenceTable& table) { return {&table, {}, false}; }

bool next_reference_schedule(ReferenceWalk& walk, Schedule& schedule)
{
    while (!walk.done) {
        for (int e = 0; e < kEmployeeCount; ++e)
            schedule.days[e] = walk.table->picked_days[walk.positions[e]][e];
        // Advances before the test, so that the next call resumes behind this combination. The
        // last one is still tested, although done is already set.
        walk.done = !advance(walk);
        if (all_days_differ(schedule)) return true;
    }
    return false;
}

std::vector<Days> reference_schedules(const PreferenceTable& table)
{
    std::vector<Days> passed;
    ReferenceWalk walk = start_reference_walk(table);
    Schedule schedule;
    while (next_reference_schedule(walk, schedule)) {
        Days days;
        for (int e = 0; e < kEmployeeCount; ++e) days[static_cast<size_t>(e)] = schedule.days[e];
        passed.push_back(days);
    }
    return passed;
}

std::string reference_block(const Schedule& schedule)
{
    // Converted once: a fuzzer asks for millions of blocks.
    static const std::string header = gbk_of("得到以下组合:\n");
    // Built on the first call and kept, one start per employee; only the day digit and line end
    // are added later.
    static const std::array<std::string, kEmployeeCount> day_line_starts = [] {
        std::array<std::string, kEmployeeCount> starts;
        for (int e = 0; e < kEmployeeCount; ++e)
            starts[static_cast<size_t>(e)] = gbk_of(std::string(kSurnamesUtf8[e]) + ": 星期");
        return starts;
    }();
    // Day 3 gives a line ending in "星期3 \n". The block's closing space has no newline after it, so
    // it stands in front of the next block's header.
    std::string block = header;
    for (int e = 0; e < kEmployeeCount; ++e)
        block += day_line_starts[static_cast<size_t>(e)] + std::to_string(schedule.days[e]) + " \n";
    return block + " \n ";
}

std::string reference_report(const PreferenceTable& table)
{
    std::string report;
    ReferenceWalk walk = start_reference_walk(table);
    Schedule schedule;
    while (next_reference_schedule(walk, schedule)) report += reference_block(schedule);
    // A block is never empty, so an empty report means that no plan passed.
    return report.empty() ? reference_apology() : report;
}

std::string reference_apology() { return gbk_of("对不起,你们的选择不能实现排班,请重新选择!!\n"); }

PreferenceTable table_of(const std::array<std::vector<int>, kEmployeeCount>& lists)
{
    // Zeroes the cells beyond each employee's list. The list {3, 5} for employee 0 sets
    // pick_counts[0] to 2, picked_days[0][0] to 3 and picked_days[1][0] to 5. No list may be
    // longer than picked_days has rows.
    PreferenceTable table{};
    for (int e = 0; e < kEmployeeCount; ++e) {
        const std::vector<int>& list = lists[static_cast<size_t>(e)];
        table.pick_counts[e] = static_cast<int>(list.size());
        for (size_t position = 0; position < list.size(); ++position)
            table.picked_days[position][e] = list[position];
    }
    return table;
}
