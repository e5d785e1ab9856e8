/*
 * Compares every pair of a schedule's seven days; one shared day gives false.
 */
#include "search.h"

bool days_all_distinct(const Schedule& schedule)
{
    bool distinct = true;
    for (int i = 0; i < kEmployeeCount - 1; ++i)
        for (int j = i + 1; j < kEmployeeCount; ++j)
            if (schedule.days[i] == schedule.days[j]) distinct = false;
    return distinct;
}
