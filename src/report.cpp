#include "report.h"

#include <cstring>

#include "console.h"
#include "search.h"
#include "texts.h"

namespace {

// A schedule block as bytes, with the places of its seven day digits. Blocks differ only in
// those digits, so each block is a copy of this one with the digits patched: the bytes are
// exactly those of writing the texts one by one, at a fraction of the cost.
struct BlockTemplate {
    char bytes[128];
    std::size_t length;
    std::size_t digit_at[kEmployeeCount];
};

constexpr void append(BlockTemplate& block, std::string_view text)
{
    for (char c : text) block.bytes[block.length++] = c;
}

// Returns where the day line's "%d" stands. (A loop, not find(): g++ cannot evaluate that on
// a template parameter object at compile time when built with its sanitizers.)
constexpr std::size_t day_conversion()
{
    std::size_t at = 0;
    while (!(kDayLine[at] == '%' && kDayLine[at + 1] == 'd')) ++at;
    return at;
}

// The day line with its "%d" taken as a one-digit day, which every stored day is.
constexpr void append_day_line(BlockTemplate& block, int e)
{
    const std::size_t conversion = day_conversion();
    append(block, kDayLine.substr(0, conversion));
    block.digit_at[e] = block.length;
    append(block, "0");
    append(block, kDayLine.substr(conversion + 2));
}

constexpr BlockTemplate make_block_template()
{
    BlockTemplate block{};
    append(block, kScheduleHeader);
    append(block, "\n");
    for (int e = 0; e < kEmployeeCount; ++e) {
        append(block, Roster[e].report_label);
        append_day_line(block, e);
    }
    append(block, kBlockTrailer);
    return block;
}

constexpr BlockTemplate kBlock = make_block_template();
static_assert(kBlock.length == 94, "header 14, seven day lines of 11, trailer 3");
static_assert(kBlock.length <= kOutputCapacity, "a block fits in the output buffer");

// Writes the block of the schedule at out, which has room for it.
void put_block(char* out, const Schedule& schedule)
{
    std::memcpy(out, kBlock.bytes, kBlock.length);
    for (int e = 0; e < kEmployeeCount; ++e)
        out[kBlock.digit_at[e]] = static_cast<char>('0' + schedule.days[e]);
}

// The copies double up to pieces of this many blocks (about 1.5 KiB). Larger pieces were
// measured no faster: a run fills the buffer at most once, and the worst case is one run.
constexpr std::size_t kPieceBlocks = 16;

// Fills out with blocks copies of the block at its start; out has room for them.
void repeat_first_block(char* out, std::size_t blocks)
{
    std::size_t done = 1;
    while (done < blocks) {
        std::size_t piece = done < kPieceBlocks ? done : kPieceBlocks;
        if (piece > blocks - done) piece = blocks - done;
        std::memcpy(out + done * kBlock.length, out, piece * kBlock.length);
        done += piece;
    }
}

// Writes count copies of the schedule's block. Once the buffer holds nothing but copies of
// it, every further buffer's worth is the same bytes, handed to the system again uncopied.
void put_blocks(OutputBuffer& output, const Schedule& schedule, ScheduleCount count)
{
    // The buffer counts blocks as units of its room.
    auto blocks_left = static_cast<std::size_t>(count);
    while (blocks_left > 0 && !output_failed(output)) {
        const OutputRoom room = reserve_output(output, kBlock.length, blocks_left);
        if (room.units == 0) return;
        put_block(room.at, schedule);
        repeat_first_block(room.at, room.units);
        blocks_left -= room.units;
        if (blocks_left >= room.units && output_holds_only(output, room, kBlock.length)) {
            const std::size_t again = blocks_left / room.units;
            write_output_again(output, again);
            blocks_left -= again * room.units;
        }
    }
}

}  // namespace

void report_schedules(const PreferenceTable& table)
{
    OutputBuffer& output = console_output();
    // The callback is compiled into the search's innermost loop.
    const ScheduleCount found_count =
        find_schedule_runs(table, [&output](const Schedule& schedule, ScheduleCount repeats) {
            if (repeats == 1) {
                const OutputRoom room = reserve_output(output, kBlock.length, 1);
                if (room.units == 1) put_block(room.at, schedule);
            } else {
                put_blocks(output, schedule, repeats);
            }
            return !output_failed(output);  // nobody reads the rest
        });
    if (found_count == 0) print_no_schedule();
}

void print_no_schedule() { write_line(kNoSchedule); }
