// Fuzz target: a whole session, the seven entries and the report, over arbitrary input
// bytes. It must never crash, never read out of bounds and never wait without consuming
// input; and every byte of the report must be what a plain writer makes of the same table:
// every trial in order, tested one by one, each passing plan formatted from the texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "host.h"
#include "main_flow.h"
#include "report.h"
#include "texts.h"
#include "search.h"

namespace {

const uint8_t* input_bytes;
size_t input_left;

// Hands the input over in small pieces, so that tokens cross the reader's buffer edges.
InputChunk read_input(std::span<char> buffer)
{
    size_t count = input_left < 7 ? input_left : 7;
    if (count > buffer.size()) count = buffer.size();
    std::memcpy(buffer.data(), input_bytes, count);
    input_bytes += count;
    input_left -= count;
    return {count, 0};
}

int discard_output(std::string_view, std::size_t) { return 0; }

void write_nowhere(std::string_view, int) {}
void do_nothing() {}
void note_nothing(std::string_view) {}
void give_back_nothing(std::size_t) {}

// The session's host: input from the fuzzer's bytes, output thrown away.
constexpr Host kSessionHost = {
    .read_input = read_input,
    .give_back_input = give_back_nothing,
    .write_output = discard_output,
    .write_error = write_nowhere,
    .start_colours = do_nothing,
    .note_prompt = note_nothing,
    .stop_colours = do_nothing,
};

// The plain writer: walks every combination of pick positions, 赵's outermost, and makes
// the expected report a block at a time, on demand.
struct PlainReport {
    const PreferenceTable* table;
    int positions[kEmployeeCount];
    bool done;
    bool found_any;
    std::string pending;  // expected bytes not yet compared
};

PlainReport plain;

// Moves to the next combination; false after the last.
bool next_combination()
{
    int e = kEmployeeCount - 1;
    while (e >= 0 && ++plain.positions[e] == plain.table->pick_counts[e]) plain.positions[e--] = 0;
    return e >= 0;
}

// Adds the next passing plan's block to pending, or the apology after the last trial when
// nothing passed; false when there is nothing more.
bool make_more()
{
    while (!plain.done) {
        Schedule schedule;
        for (int e = 0; e < kEmployeeCount; ++e)
            schedule.days[e] = plain.table->picked_days[plain.positions[e]][e];
        plain.done = !next_combination();
        if (!days_all_distinct(schedule)) continue;
        plain.found_any = true;
        plain.pending.append(kScheduleHeader).append("\n");
        for (int e = 0; e < kEmployeeCount; ++e) {
            char day_line[32];
            (void)std::snprintf(day_line, sizeof day_line, std::string(kDayLine).c_str(),
                          schedule.days[e]);
            plain.pending.append(Roster[e].report_label).append(day_line);
        }
        plain.pending.append(kBlockTrailer);
        return true;
    }
    if (plain.found_any) return false;
    plain.found_any = true;  // the apology once
    plain.pending.append(kNoSchedule).append("\n");
    return true;
}

// Compares what the report writes with the plain writer's bytes as they come.
void compare_once(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (plain.pending.empty() && !make_more()) std::abort();  // the report wrote too much
        const size_t length =
            bytes.size() < plain.pending.size() ? bytes.size() : plain.pending.size();
        if (bytes.substr(0, length) != std::string_view(plain.pending).substr(0, length))
            std::abort();
        bytes.remove_prefix(length);
        plain.pending.erase(0, length);
    }
}

int compare_report(std::string_view bytes, std::size_t times)
{
    for (std::size_t i = 0; i < times; ++i) compare_once(bytes);
    return 0;
}

// The report's host: the session's, but every byte written is compared with the plain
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
    plain = PlainReport{&table, {}, false, false, {}};
    console_open(kComparingHost);
    report_schedules(table);
    flush_output(console_output());
    if (!plain.pending.empty() || make_more()) std::abort();  // the report wrote too little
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
    } else if (status != 1 || input_left != 0) {
        std::abort();  // a run may only stop early when the whole input is used up
    }
    return 0;
}
