// Fuzz target: a whole session, the seven entries and the report, over arbitrary input
// bytes, with the output going to a sink that only counts. It must never crash, never read
// out of bounds and never wait without consuming input; every plan it finds must give the
// seven employees seven different days from 1 to 7 that they named.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "main_flow.h"
#include "search.h"

namespace {

const uint8_t* input_bytes;
size_t input_left;
long bytes_written;
const PreferenceTable* checked_table;

// Hands the input over in small pieces, so that tokens cross the reader's buffer edges.
long read_input(char* buffer, long capacity)
{
    size_t count = input_left < 7 ? input_left : 7;
    if (count > static_cast<size_t>(capacity)) count = static_cast<size_t>(capacity);
    std::memcpy(buffer, input_bytes, count);
    input_bytes += count;
    input_left -= count;
    return static_cast<long>(count);
}

bool count_output(const char*, long length)
{
    bytes_written += length;
    return true;
}

// Aborts unless every day of the plan is named by its employee, in 1 to 7, and all differ.
void check_schedule(const Schedule& schedule)
{
    if (!days_all_distinct(schedule)) std::abort();
    for (int e = 0; e < kEmployeeCount; ++e) {
        int day = schedule.days[e];
        if (day < 1 || day > 7) std::abort();
        bool named = false;
        for (int position = 0; position < checked_table->pick_counts[e]; ++position)
            named = named || checked_table->picked_days[position][e] == day;
        if (!named) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input_bytes = data;
    input_left = size;
    bytes_written = 0;
    console_use(read_input, count_output);
    static PreferenceTable table;
    std::memset(&table, 0xff, sizeof table);  // stale cells must never be read as days
    int status = run_session(table);
    if (status == 0) {
        for (int e = 0; e < kEmployeeCount; ++e)
            if (table.pick_counts[e] < 1 || table.pick_counts[e] > 7) std::abort();
        checked_table = &table;
        find_schedules(table, check_schedule);
    } else if (status != 1 || input_left != 0) {
        std::abort();  // a run may only stop early when the whole input is used up
    }
    return 0;
}
