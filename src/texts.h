// Every text the program writes: the roster of the seven employees with their own texts, the
// banner and the messages, as GBK bytes made at compile time from the readable text.
#ifndef PAIBAN_SRC_TEXTS_H
#define PAIBAN_SRC_TEXTS_H

#include <string_view>

#include "employees.h"
#include "gbk.h"

constexpr int kBannerLineCount = 9;

// One employee and the three texts that belong to them.
struct RosterEntry {
    std::string_view surname;
    std::string_view count_prompt;  // line write
    std::string_view day_prompt;    // plain write; the days are typed after its ": "
    std::string_view report_label;  // plain write; opens the employee's line of a block
};

// The seven employees, 赵 first and 陈 last, each text written out whole. ORDER ROSTER
// clang-format off
inline constexpr RosterEntry Roster[kEmployeeCount] = {
//   surname      count prompt (line write)               day prompt (plain write)              report label
    {u8"赵"_gbk, u8"请赵员工输入你想选择的次数1~7"_gbk, u8"请赵员工输入轮休日期1~7\n: "_gbk, u8"赵: "_gbk},
    {u8"钱"_gbk, u8"请钱员工输入你想选择的次数1~7"_gbk, u8"请钱员工输入轮休日期1~7\n: "_gbk, u8"钱: "_gbk},
    {u8"孙"_gbk, u8"请孙员工输入你想选择的次数1~7"_gbk, u8"请孙员工输入轮休日期1~7\n: "_gbk, u8"孙: "_gbk},
    {u8"李"_gbk, u8"请李员工输入你想选择的次数1~7"_gbk, u8"请李员工输入轮休日期1~7\n: "_gbk, u8"李: "_gbk},
    {u8"周"_gbk, u8"请周员工输入你想选择的次数1~7"_gbk, u8"请周员工输入轮休日期1~7\n: "_gbk, u8"周: "_gbk},
    {u8"吴"_gbk, u8"请吴员工输入你想选择的次数1~7"_gbk, u8"请吴员工输入轮休日期1~7\n: "_gbk, u8"吴: "_gbk},
    {u8"陈"_gbk, u8"请陈员工输入你想选择的次数1~7"_gbk, u8"请陈员工输入轮休日期1~7\n: "_gbk, u8"陈: "_gbk},
};
// clang-format on

inline constexpr std::string_view kTitleLine =
    u8"*******************欢迎进入排班系统**********************"_gbk;

// The banner, line by line; each line is a line write. Lines 1 and 9 are the title line.
inline constexpr std::string_view kBanner[kBannerLineCount] = {
    kTitleLine,
    u8"#\t\t\t特别注意!\t\t\t#"_gbk,
    u8"#\t\t请各位工作人员输入自己想要轮休的日期\t#"_gbk,
    u8"#\t\t请先选择你要选择的次数\t\t\t#"_gbk,
    u8"#\t\t再选择你要轮休的日期\t\t\t#"_gbk,
    u8"#\t\t选择只能一次一次来，选完一次后回车\t#"_gbk,  // full-width comma
    "#\t\tqo\t\t\t\t\t#",
    "#\t\t\t\t\t\t\t#",
    kTitleLine,
};

// Command that asks the Windows console for black text on a bright white background.
inline constexpr char kColourCommand[] = "color F0";

// Plain write after an out-of-range pick count, with no line feed: the count is typed after
// it on the same line.
inline constexpr std::string_view kCountOutOfRange = u8"请输入在1~7范围中的数"_gbk;

// Line write after an out-of-range day; the employee then types the whole list again.
inline constexpr std::string_view kDayOutOfRange =
    u8"请输入在1~7范围中的数,并重新输入想要的所有轮休日期"_gbk;

// Line write that opens every schedule block.
inline constexpr std::string_view kScheduleHeader = u8"得到以下组合:"_gbk;

// Plain write of one day of a schedule block, "%d" replaced by the day.
inline constexpr std::string_view kDayLine = u8"星期%d \n"_gbk;

// Plain write that closes every schedule block; its last space opens the next line.
inline constexpr std::string_view kBlockTrailer = " \n ";

// Line write when no schedule exists.
inline constexpr std::string_view kNoSchedule =
    u8"对不起,你们的选择不能实现排班,请重新选择!!"_gbk;

// Standard error, when the input ends before the seventh employee is done.
inline constexpr std::string_view kInputEnded = u8"输入在排班完成之前就结束了"_gbk;

// Standard error, when the input starts with UTF-16's mark (Notepad's "Unicode", what
// PowerShell 5.1's > writes): its cause and the fixes README.txt gives.
inline constexpr std::string_view kInputIsUtf16 =
    u8"输入是 UTF-16 编码，无法读取：请把文件另存为 ANSI 或 UTF-8 编码，或者用 Get-Content 读出后通过管道传给本程序"_gbk;

// Standard error, before the system's description of a failed write or read.
inline constexpr std::string_view kWriteFailed = u8"写入标准输出失败: "_gbk;
inline constexpr std::string_view kReadFailed = u8"读取标准输入失败: "_gbk;

// The description of a write that the system accepted without taking a byte.
inline constexpr std::string_view kWriteMadeNoProgress = u8"写入没有任何进展"_gbk;

// Opens every line on standard error: the program's name.
inline constexpr std::string_view kErrorPrefix = "paiban: ";

#endif  // PAIBAN_SRC_TEXTS_H
