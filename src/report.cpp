#include "report.h"

#include <cstring>
#include <string>

#include "console.h"
#include "roster.h"

namespace {

constexpr auto text_length = std::char_traits<char>::length;

// A schedule block as bytes, with the places of its seven day digits. Blocks differ only in
// those digits, so each block is a copy of this one with the digits patched: the bytes are
// exactly those of writing the texts one by one, at a fraction of the cost.
struct BlockTemplate {
    char bytes[128];
    int length;
    int digit_at[kEmployeeCount];
};

constexpr void append(BlockTemplate& block, const char* text, int length)
{
    for (int i = 0; i < length; ++i) block.bytes[block.length++] = text[i];
}

constexpr void append(BlockTemplate& block, const char* text)
{
    append(block, text, static_cast<int>(text_length(text)));
}

// The day line with its "%d" taken as a one-digit day, which every stored day is.
constexpr void append_day_line(BlockTemplate& block, int e)
{
    int conversion = 0;
    while (!(kDayLine[conversion] == '%' && kDayLine[conversion + 1] == 'd')) ++conversion;
    append(block, kDayLine, conversion);
    block.digit_at[e] = block.length;
    append(block, "0", 1);
    append(block, kDayLine + conversion + 2);
}

constexpr BlockTemplate make_block_template()
{
    BlockTemplate block{};
    append(block, kScheduleHeader);
    append(block, "\n", 1);
    for (int e = 0; e < kEmployeeCount; ++e) {
        append(block, Roster[e].report_label);
        append_day_line(block, e);
    }
    append(block, kBlockTrailer);
    return block;
}

constexpr BlockTemplate kBlock = make_block_template();
static_assert(kBlock.length == 94, "header 14, seven day lines of 11, trailer 3");

// Writes the block of the schedule at out, which has room for it.
void put_block(char* out, const Schedule& schedule)
{
    std::memcpy(out, kBlock.bytes, kBlock.length);
    for (int e = 0; e < kEmployeeCount; ++e)
        out[kBlock.digit_at[e]] = static_cast<char>('0' + schedule.days[e]);
}

// Consecutive equal schedules, such as those of an employee who named a day several times,
// give equal blocks. The report holds such a run and writes its block once, then copies what
// it has written after itself, which moves the bytes at the speed of memcpy instead of
// patching seven digits per block.
struct Run {
    Schedule schedule;
    long length;
};

Run run;

// The copies double up to pieces of this many blocks (1,504 bytes): small enough for memcpy's
// vector loop. Larger copies take its `rep movsb` path, which was no faster here and which an
// instruction count charges byte by byte.
constexpr long kPieceBlocks = 16;

// Fills out with blocks copies of the block at its start; out has room for them.
void repeat_first_block(char* out, long blocks)
{
    long done = 1;
    while (done < blocks) {
        long piece = done < kPieceBlocks ? done : kPieceBlocks;
        if (piece > blocks - done) piece = blocks - done;
        std::memcpy(out + done * kBlock.length, out, static_cast<size_t>(piece * kBlock.length));
        done += piece;
    }
}

// Writes count copies of the schedule's block.
void put_blocks(const Schedule& schedule, long count)
{
    while (count > 0) {
        long fit = static_cast<long>(output_room.end - output_room.next) / kBlock.length;
        if (fit == 0) {
            flush_output();
            continue;
        }
        long blocks = count < fit ? count : fit;
        char* out = reserve_output(static_cast<int>(blocks * kBlock.length));
        put_block(out, schedule);
        repeat_first_block(out, blocks);
        count -= blocks;
    }
}

// Compares day by day: the search has just stored the last day, and a wider load across that
// store would stall until the store completes.
bool same_days(const Schedule& a, const Schedule& b)
{
    for (int e = kEmployeeCount - 1; e >= 0; --e)
        if (a.days[e] != b.days[e]) return false;
    return true;
}

void end_run()
{
    put_blocks(run.schedule, run.length);
    run.length = 0;
}

// The report's callback: extends the run or ends it and starts the next. A run is written
// once it is long enough to fill much of the output buffer, so the output still streams out
// while the search goes on.
inline void print_schedule_in_runs(const Schedule& schedule)
{
    constexpr long kLongestRun = 2048;
    if (run.length > 0 && run.length < kLongestRun && same_days(schedule, run.schedule)) {
        ++run.length;
        return;
    }
    end_run();
    run.schedule = schedule;
    run.length = 1;
}

}  // namespace

void report_schedules(const PreferenceTable& table)
{
    run.length = 0;
    int found_count =
        find_schedules(table, [](const Schedule& schedule) { print_schedule_in_runs(schedule); });
    end_run();
    if (found_count == 0) print_no_schedule();
}

void print_schedule(const Schedule& schedule)
{
    put_block(reserve_output(kBlock.length), schedule);
}

void print_no_schedule() { write_line(kNoSchedule); }
