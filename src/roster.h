// Roster of the seven employees and every text the program writes, stored as GBK bytes.
#ifndef PAIBAN_SRC_ROSTER_H
#define PAIBAN_SRC_ROSTER_H

// ORDER ROSTER: the roster order is the employee index used by every per-employee array,
// by the columns of the preference table and by the slots of a schedule.
constexpr int kEmployeeCount = 7;
constexpr int kBannerLineCount = 9;

// One employee and the three texts that belong to them; each text is stored whole.
struct RosterEntry {
    const char* surname;
    const char* count_prompt;  // line write
    const char* day_prompt;    // plain write; ends in "\n: " so the days are typed on a new line
    const char* report_label;  // plain write; opens the employee's line in a schedule block
};

// The seven employees, 赵 first and 陈 last.
extern const RosterEntry Roster[kEmployeeCount];

// The banner, line by line; each line is a line write.
extern const char* const kBanner[kBannerLineCount];

// Command that asks the Windows console for black text on a bright white background.
extern const char kColourCommand[];

// Plain write after an out-of-range pick count; no line feed, the count is typed after it.
extern const char kCountOutOfRange[];

// Line write after an out-of-range day; the employee then types the whole list again.
extern const char kDayOutOfRange[];

// Line write that opens every schedule block.
extern const char kScheduleHeader[];

// Plain write of one day of a schedule block; "%d" stands for the day number.
extern const char kDayLine[];

// Plain write that closes every schedule block; its last space opens the next line.
extern const char kBlockTrailer[];

// Line write when no schedule exists.
extern const char kNoSchedule[];

// Standard error line when the input ends before the seventh employee is done.
extern const char kInputEnded[];

// Standard error text that precedes the system's description of a failed write.
extern const char kWriteFailed[];

// Prefix of every line on standard error, the program's name.
extern const char kErrorPrefix[];

#endif  // PAIBAN_SRC_ROSTER_H
