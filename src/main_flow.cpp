#include "main_flow.h"

#include "console.h"
#include "host.h"
#include "preferences.h"
#include "report.h"
#include "texts.h"

namespace {

// Closes the console and says on standard error why the run could not end as it should:
// output that could not be written first, since nothing after it was seen, then input in
// UTF-16, then a failed read, then input that ended too soon.
int end_session(bool entries_complete)
{
    const ConsoleEnding ending = console_close();
    // Whoever stopped reading (a pager that was quit, say) wants nothing more.
    if (ending.output_error == kOutputReaderGoneError) return 1;
    if (ending.output_error != 0) {
        write_error_line(kWriteFailed, ending.output_error);
        return 1;
    }
    if (entries_complete) return 0;
    if (ending.input_utf16)
        write_error_line(kInputIsUtf16, 0);
    else if (ending.input_error != 0)
        write_error_line(kReadFailed, ending.input_error);
    else
        write_error_line(kInputEnded, 0);
    return 1;
}

}  // namespace

void show_banner()
{
    for (std::string_view line : kBanner) write_line(line);
}

int run_session(PreferenceTable& table)
{
    request_console_colours();
    show_banner();
    bool entries_complete = true;
    for (int e = 0; e < kEmployeeCount && entries_complete; ++e)
        entries_complete = read_preferences(table, e);
    if (entries_complete) {
        finish_input();
        report_schedules(table);
    }
    return end_session(entries_complete);
}
