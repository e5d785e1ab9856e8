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

// The texts, as GBK byte strings with the readable text beside each. An escape such as
// "\xd4\xda" would swallow a following hex digit, so such literals are split: "\xd4\xda" "1~7".

// *******************欢迎进入排班系统**********************
inline constexpr char kTitleLine[] =
    "*******************\xbb\xb6\xd3\xad\xbd\xf8\xc8\xeb\xc5\xc5\xb0\xe0\xcf\xb5\xcd\xb3"
    "**********************";

// The seven employees, 赵 first and 陈 last. ORDER ROSTER
// surname        count prompt (请X员工输入你想选择的次数1~7)
//                day prompt (请X员工输入轮休日期1~7\n: )                   report label (X: )
inline constexpr RosterEntry Roster[kEmployeeCount] = {
    {.surname = "\xd5\xd4",  // 赵
     .count_prompt = "\xc7\xeb\xd5\xd4\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xd5\xd4\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xd5\xd4: "},
    {.surname = "\xc7\xae",  // 钱
     .count_prompt = "\xc7\xeb\xc7\xae\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xc7\xae\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xc7\xae: "},
    {.surname = "\xcb\xef",  // 孙
     .count_prompt = "\xc7\xeb\xcb\xef\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xcb\xef\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xcb\xef: "},
    {.surname = "\xc0\xee",  // 李
     .count_prompt = "\xc7\xeb\xc0\xee\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xc0\xee\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xc0\xee: "},
    {.surname = "\xd6\xdc",  // 周
     .count_prompt = "\xc7\xeb\xd6\xdc\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xd6\xdc\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xd6\xdc: "},
    {.surname = "\xce\xe2",  // 吴
     .count_prompt = "\xc7\xeb\xce\xe2\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xce\xe2\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xce\xe2: "},
    {.surname = "\xb3\xc2",  // 陈
     .count_prompt = "\xc7\xeb\xb3\xc2\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc4\xe3\xcf\xeb\xd1\xa1"
                     "\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd" "1~7",
     .day_prompt = "\xc7\xeb\xb3\xc2\xd4\xb1\xb9\xa4\xca\xe4\xc8\xeb\xc2\xd6\xd0\xdd\xc8\xd5"
                   "\xc6\xda" "1~7\n: ",
     .report_label = "\xb3\xc2: "},
};

// The banner, line by line; each line is a line write. Lines 1 and 9 are the title line.
inline constexpr const char* kBanner[kBannerLineCount] = {
    kTitleLine,
    // #\t\t\t特别注意!\t\t\t#
    "#\t\t\t\xcc\xd8\xb1\xf0\xd7\xa2\xd2\xe2!\t\t\t#",
    // #\t\t请各位工作人员输入自己想要轮休的日期\t#
    "#\t\t\xc7\xeb\xb8\xf7\xce\xbb\xb9\xa4\xd7\xf7\xc8\xcb\xd4\xb1\xca\xe4\xc8\xeb\xd7\xd4\xbc\xba"
    "\xcf\xeb\xd2\xaa\xc2\xd6\xd0\xdd\xb5\xc4\xc8\xd5\xc6\xda\t#",
    // #\t\t请先选择你要选择的次数\t\t\t#
    "#\t\t\xc7\xeb\xcf\xc8\xd1\xa1\xd4\xf1\xc4\xe3\xd2\xaa\xd1\xa1\xd4\xf1\xb5\xc4\xb4\xce\xca\xfd"
    "\t\t\t#",
    // #\t\t再选择你要轮休的日期\t\t\t#
    "#\t\t\xd4\xd9\xd1\xa1\xd4\xf1\xc4\xe3\xd2\xaa\xc2\xd6\xd0\xdd\xb5\xc4\xc8\xd5\xc6\xda\t\t\t#",
    // #\t\t选择只能一次一次来，选完一次后回车\t#   (full-width comma)
    "#\t\t\xd1\xa1\xd4\xf1\xd6\xbb\xc4\xdc\xd2\xbb\xb4\xce\xd2\xbb\xb4\xce\xc0\xb4\xa3\xac\xd1\xa1"
    "\xcd\xea\xd2\xbb\xb4\xce\xba\xf3\xbb\xd8\xb3\xb5\t#",
    "#\t\tqo\t\t\t\t\t#",
    "#\t\t\t\t\t\t\t#",
    kTitleLine,
};

// Command that asks the Windows console for black text on a bright white background.
inline constexpr char kColourCommand[] = "color F0";

// Plain write after an out-of-range pick count, with no line feed: the count is typed after
// it on the same line. 请输入在1~7范围中的数
inline constexpr char kCountOutOfRange[] =
    "\xc7\xeb\xca\xe4\xc8\xeb\xd4\xda" "1~7\xb7\xb6\xce\xa7\xd6\xd0\xb5\xc4\xca\xfd";

// Line write after an out-of-range day; the employee then types the whole list again.
// 请输入在1~7范围中的数,并重新输入想要的所有轮休日期
inline constexpr char kDayOutOfRange[] =
    "\xc7\xeb\xca\xe4\xc8\xeb\xd4\xda" "1~7\xb7\xb6\xce\xa7\xd6\xd0\xb5\xc4\xca\xfd,"
    "\xb2\xa2\xd6\xd8\xd0\xc2\xca\xe4\xc8\xeb\xcf\xeb\xd2\xaa\xb5\xc4\xcb\xf9\xd3\xd0\xc2\xd6"
    "\xd0\xdd\xc8\xd5\xc6\xda";

// Line write that opens every schedule block. 得到以下组合:
inline constexpr char kScheduleHeader[] = "\xb5\xc3\xb5\xbd\xd2\xd4\xcf\xc2\xd7\xe9\xba\xcf:";

// Plain write of one day of a schedule block, "%d" replaced by the day. 星期%d \n
inline constexpr char kDayLine[] = "\xd0\xc7\xc6\xda%d \n";

// Plain write that closes every schedule block; its last space opens the next line.
inline constexpr char kBlockTrailer[] = " \n ";

// Line write when no schedule exists. 对不起,你们的选择不能实现排班,请重新选择!!
inline constexpr char kNoSchedule[] =
    "\xb6\xd4\xb2\xbb\xc6\xf0,\xc4\xe3\xc3\xc7\xb5\xc4\xd1\xa1\xd4\xf1\xb2\xbb\xc4\xdc\xca\xb5"
    "\xcf\xd6\xc5\xc5\xb0\xe0,\xc7\xeb\xd6\xd8\xd0\xc2\xd1\xa1\xd4\xf1!!";

// Standard error line when the input ends before the seventh employee is done.
// 输入在排班完成之前就结束了 (the input ended before the schedule was complete)
inline constexpr char kInputEnded[] =
    "\xca\xe4\xc8\xeb\xd4\xda\xc5\xc5\xb0\xe0\xcd\xea\xb3\xc9\xd6\xae\xc7\xb0\xbe\xcd\xbd\xe1"
    "\xca\xf8\xc1\xcb";

// Standard error text before the system's description of a failed write.
// 写入标准输出失败: (writing standard output failed: )
inline constexpr char kWriteFailed[] =
    "\xd0\xb4\xc8\xeb\xb1\xea\xd7\xbc\xca\xe4\xb3\xf6\xca\xa7\xb0\xdc: ";

// Opens every line on standard error: the program's name.
inline constexpr char kErrorPrefix[] = "paiban: ";

#endif  // PAIBAN_SRC_ROSTER_H
