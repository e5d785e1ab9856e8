// paiban: the seven employees' weekly rest days, every plan in which all seven differ.
#include "console.h"
#include "host.h"
#include "main_flow.h"

int main()
{
    static PreferenceTable table;
    console_open(open_host());
    return run_session(table);
}
