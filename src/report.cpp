#include "report.h"

#include <cstring>

#include "console.h"
#include "roster.h"

namespace {

// A schedule block as bytes, with the places of its seven day digits. Blocks differ only in
// those digits, so each block is a copy of this one with the digits patched: the bytes are
// exactly those of writing the texts one by one, at a fraction of the cost.
struct BlockTemplate {
    char bytes[128];
    std::size_t length;
    std::size_t digit_at[kEmployeeCount];
};

// Adds the text, with CR LF for each line feed when crlf is set.
constexpr void append(BlockTemplate& block, std::string_view text, bool crlf)
{
    for (char c : text) {
        if (c == '\n' && crlf) block.bytes[block.length++] = '\r';
        block.bytes[block.length++] = c;
    }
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
constexpr void append_day_line(BlockTemplate& block, int e, bool crlf)
{
    const std::size_t conversion = day_conversion();
    append(block, kDayLine.substr(0, conversion), crlf);
    block.digit_at[e] = block.length;
    append(block, "0", crlf);
    append(block, kDayLine.substr(conversion + 2), crlf);
}

constexpr BlockTemplate make_block_template(bool crlf)
{
    BlockTemplate block{};
    append(block, kScheduleHeader, crlf);
    append(block, "\n", crlf);
    for (int e = 0; e < kEmployeeCount; ++e) {
        append(block, Roster[e].report_label, crlf);
        append_day_line(block, e, crlf);
    }
    append(block, kBlockTrailer, crlf);
    return block;
}

// The block as written where line feeds stay as they are, and where they become CR LF.
constexpr BlockTemplate kBlock = make_block_template(false);
constexpr BlockTemplate kBlockCrlf = make_block_template(true);
static_assert(kBlock.length == 94, "header 14, seven day lines of 11, trailer 3");
static_assert(kBlockCrlf.length == 94 + 9, "nine line feeds");
static_assert(kBlockCrlf.length <= kOutputCapacity, "a block fits in the output buffer");

// Writes the block of the schedule at out, which has room for it.
template <const BlockTemplate& block>
void put_block(char* out, const Schedule& schedule)
{
    std::memcpy(out, block.bytes, block.length);
    for (int e = 0; e < kEmployeeCount; ++e)
        out[block.digit_at[e]] = static_cast<char>('0' + schedule.days[e]);
}

// The copies double up to pieces of this many blocks (about 1.5 KiB): small enough for memcpy's
// vector loop. Larger copies take its `rep movsb` path, which was no faster here and which an
// instruction count charges byte by byte.
constexpr std::size_t kPieceBlocks = 16;

// Fills out with blocks copies of the block at its start; out has room for them.
template <const BlockTemplate& block>
void repeat_first_block(char* out, std::size_t blocks)
{
    std::size_t done = 1;
    while (done < blocks) {
        std::size_t piece = done < kPieceBlocks ? done : kPieceBlocks;
        if (piece > blocks - done) piece = blocks - done;
        std::memcpy(out + done * block.length, out, piece * block.length);
        done += piece;
    }
}

// Writes count copies of the schedule's block. Once the buffer holds nothing but copies of
// it, every further buffer's worth is the same bytes, handed to the system again uncopied.
template <const BlockTemplate& block>
void put_blocks(OutputBuffer& output, const Schedule& schedule, std::size_t count)
{
    while (count > 0 && !output_failed(output)) {
        const OutputRoom room = reserve_output(output, block.length, count);
        if (room.units == 0) return;
        put_block<block>(room.at, schedule);
        repeat_first_block<block>(room.at, room.units);
        count -= room.units;
        if (count >= room.units && output_holds_only(output, room, block.length)) {
            const std::size_t again = count / room.units;
            write_output_again(output, again);
            count -= again * room.units;
        }
    }
}

// The search with the report's callback compiled in, for one of the two blocks.
template <const BlockTemplate& block>
int report_with(const PreferenceTable& table, OutputBuffer& output)
{
    return find_schedule_runs(table, [&output](const Schedule& schedule, int repeats) {
        if (repeats == 1) {
            const OutputRoom room = reserve_output(output, block.length, 1);
            if (room.units == 1) put_block<block>(room.at, schedule);
        } else {
            put_blocks<block>(output, schedule, static_cast<std::size_t>(repeats));
        }
        return !output_failed(output);  // nobody reads the rest
    });
}

}  // namespace

void report_schedules(const PreferenceTable& table)
{
    OutputBuffer& output = console_output();
    const int found_count =
        output.crlf ? report_with<kBlockCrlf>(table, output) : report_with<kBlock>(table, output);
    if (found_count == 0) print_no_schedule();
}

void print_schedule(const Schedule& schedule)
{
    OutputBuffer& output = console_output();
    if (output.crlf)
        put_blocks<kBlockCrlf>(output, schedule, 1);
    else
        put_blocks<kBlock>(output, schedule, 1);
}

void print_no_schedule() { write_line(kNoSchedule); }
