#include "report.h"

#include <cstring>

#include "console.h"
#include "roster.h"

namespace {

// A schedule block as bytes, with the places of its seven day digits. Blocks differ only
// in those digits, so each block is a copy of this one with the digits patched: the bytes
// are exactly those of writing the texts one by one, at a fraction of the cost.
struct BlockTemplate {
    char bytes[256];
    int length;
    int digit_at[kEmployeeCount];
};

BlockTemplate block;

void append(const char* text, int length)
{
    std::memcpy(block.bytes + block.length, text, static_cast<size_t>(length));
    block.length += length;
}

void append(const char* text) { append(text, static_cast<int>(std::strlen(text))); }

// The day line with its "%d" taken as a one-digit day, which every stored day is.
void append_day_line(int e)
{
    const char* conversion = std::strstr(kDayLine, "%d");
    append(kDayLine, static_cast<int>(conversion - kDayLine));
    block.digit_at[e] = block.length;
    append("0", 1);
    append(conversion + 2);
}

void build_block_template()
{
    block.length = 0;
    append(kScheduleHeader);
    append("\n", 1);
    for (int e = 0; e < kEmployeeCount; ++e) {
        append(Roster[e].report_label);
        append_day_line(e);
    }
    append(kBlockTrailer);
}

}  // namespace

void report_schedules(const PreferenceTable& table)
{
    if (find_schedules(table, print_schedule) == 0) print_no_schedule();
}

void print_schedule(const Schedule& schedule)
{
    if (block.length == 0) build_block_template();
    char* out = reserve_output(block.length);
    std::memcpy(out, block.bytes, static_cast<size_t>(block.length));
    for (int e = 0; e < kEmployeeCount; ++e)
        out[block.digit_at[e]] = static_cast<char>('0' + schedule.days[e]);
}

void print_no_schedule() { write_line(kNoSchedule); }
