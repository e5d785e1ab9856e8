// Fuzz target: a whole session, the seven entries and the report, over arbitrary input
// bytes. It must never crash, never read out of bounds and never wait without consuming
// input, nor read past the first piece of an input that starts with a UTF-16 mark; and every
// byte of the report must be what the tests' reference writer makes of the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "host.h"
#include "main_flow.h"
#include "reference_writer.h"
#include "report.h"
#include "search.h"

namespace {

const uint8_t* input_bytes;
size_t input_left;

// The size of the pieces the input is handed over in.
constexpr size_t kPiece = 7;

// Hands the input over in small pieces, so that tokens cross the reader's buffer edges.
InputChunk read_input(std::span<char> buffer)
{
    size_t count = input_left < kPiece ? input_left : kPiece;
    if (count > buffer.size()) count = buffer.size();
    std::memcpy(buffer.data(), input_bytes, count);
    input_bytes += count;
    input_left -= count;
    return {count, 0};
}

int discard_output(std::string_view, std::size_t) { return 0; }

void write_nowhere(std::string_view, int) {}
bool apart() { return false; }
void do_nothing() {}
void begin_nothing(std::size_t) {}
void give_back_nothing(std::size_t) {}

// The session's host: input from the fuzzer's bytes, output thrown away.
constexpr Host kSessionHost = {
    .read_input = read_input,
    .give_back_input = give_back_nothing,
    .write_output = discard_output,
    .write_error = write_nowhere,
    .error_joins_output = apart,
    .take_display = do_nothing,
    .input_done = do_nothing,
    .begin_prompt = begin_nothing,
    .give_display_back = do_nothing,
};

// The reference writer's report of the table, made a block at a time as the comparison
// needs it: the worst case's 77 MB are never held whole.
struct ExpectedReport {
    ReferenceWalk walk;
    bool found_any;
    std::string pending;  // expected bytes not yet compared
};

ExpectedReport expected;

// Adds the next passing plan's block to pending, or the apology after the last trial when
// nothing passed; false when there is nothing more.
bool make_more()
{
    Schedule schedule;
    if (next_reference_schedule(expected.walk, schedule)) {
        expected.found_any = true;
        expected.pending += reference_block(schedule);
        return true;
    }
    if (expected.found_any) return false;
    expected.found_any = true;  // the apology once
    expected.pending += reference_apology();
    return true;
}

// Compares what the report writes with the reference writer's bytes as they come.
void compare_once(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (expected.pending.empty() && !make_more()) std::abort();  // the report wrote too much
        const size_t length =
            bytes.size() < expected.pending.size() ? bytes.size() : expected.pending.size();
        if (bytes.substr(0, length) != std::string_view(expected.pending).substr(0, length))
            std::abort();
        bytes.remove_prefix(length);
        expected.pending.erase(0, length);
    }
}

int compare_report(std::string_view bytes, std::size_t times)
{
    for (std::size_t i = 0; i < times; ++i) compare_once(bytes);
    return 0;
}

// The report's host: the session's, but every byte written is compared with the reference
// writer's.
constexpr Host comparing_host()
{
    Host host = kSessionHost;
    host.write_output = compare_report;
    return host;
}

constexpr Host kComparingHost = comparing_host();

void check_report(const PreferenceTable& table)
{
    expected = ExpectedReport{start_reference_walk(table), false, {}};
    console_open(kComparingHost);
    report_schedules(table);
    flush_output(console_output());
    if (!expected.pending.empty() || make_more()) std::abort();  // the report wrote too little
}

// How much of the input a run that stops early must have taken: all of it, but for input in
// UTF-16, which ends at its mark, the piece that brought the mark.
size_t taken_by_an_early_stop(const uint8_t* data, size_t size)
{
    const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) ||
                                     (data[0] == 0xfe && data[1] == 0xff));
    return utf16 && size > kPiece ? kPiece : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input_bytes = data;
    input_left = size;
    console_open(kSessionHost);
    static PreferenceTable table;
    std::memset(&table, 0xff, sizeof table);  // stale cells must never be read as days
    const int status = run_session(table);
    if (status == 0) {
        for (int e = 0; e < kEmployeeCount; ++e)
            if (table.pick_counts[e] < 1 || table.pick_counts[e] > 7) std::abort();
        check_report(table);
    } else if (status != 1 || size - input_left != taken_by_an_early_stop(data, size)) {
        std::abort();  // a run may only stop early when the input is used up or is UTF-16
    }
    return 0;
}
