#include "main_flow.h"

#include "console.h"
#include "report.h"
#include "roster.h"

void show_banner()
{
    for (const char* line : kBanner) write_line(line);
}

int run_session(PreferenceTable& table)
{
    request_console_colours();
    show_banner();
    for (int e = 0; e < kEmployeeCount; ++e) {
        if (!read_preferences(table, e)) {
            console_close();
            write_error_line(kInputEnded, "");
            return 1;
        }
    }
    report_schedules(table);
    console_close();
    return 0;
}
