#include "preferences.h"

#include "console.h"
#include "texts.h"

namespace {

// Returns whether the token is a number from low to high.
bool is_number_in(Token token, int low, int high)
{
    return token.kind == TokenKind::number && token.value >= low && token.value <= high;
}

}  // namespace

bool read_preferences(PreferenceTable& table, int e)
{
    return read_pick_count(table, e) && read_pick_days(table, e);
}

bool read_pick_count(PreferenceTable& table, int e)
{
    write_prompt_line(Roster[e].count_prompt);
    // The prompt is not written again: the message stays on the line and the employee types
    // the count right after it.
    for (;;) {
        Token token = read_token();
        if (token.kind == TokenKind::end) return false;
        if (is_number_in(token, 1, kMaxPicks)) {
            table.pick_counts[e] = token.value;
            return true;
        }
        write_text(kCountOutOfRange);
    }
}

bool read_pick_days(PreferenceTable& table, int e)
{
    write_prompt(Roster[e].day_prompt);
    const int count = table.pick_counts[e];
    int position = 0;
    while (position < count) {
        Token token = read_token();
        if (token.kind == TokenKind::end) return false;
        if (is_number_in(token, kFirstDay, kLastDay)) {
            table.picked_days[position][e] = token.value;
            ++position;
        } else {
            // The message asks for the whole list again, so the list starts over at its first
            // day; the count stays as accepted.
            write_line(kDayOutOfRange);
            position = 0;
        }
    }
    return true;
}
