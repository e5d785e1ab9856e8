// Roster of the seven employees and every text the program writes, as GBK bytes made at
// compile time from the readable text.
#ifndef PAIBAN_SRC_ROSTER_H
#define PAIBAN_SRC_ROSTER_H

#include <array>
#include <string_view>

#include "gbk.h"

// ORDER ROSTER: the roster order is the employee index used by every per-employee array,
// by the columns of the preference table and by the slots of a schedule.
constexpr int kEmployeeCount = 7;
constexpr int kBannerLineCount = 9;

// The seven employees, 赵 first and 陈 last. ORDER ROSTER
inline constexpr std::u8string_view kSurnames[kEmployeeCount] = {
    u8"赵", u8"钱", u8"孙", u8"李", u8"周", u8"吴", u8"陈",
};

// Each employee's three texts are one sentence with their surname put in.
//                 count prompt (line write)              day prompt (plain write)
//                 report label (plain write)
constexpr GbkText count_prompt_of(std::u8string_view surname)
{
    return gbk(u8"请", surname, u8"员工输入你想选择的次数1~7");
}
// Ends in "\n: " so that the days are typed after ": " on a new line.
constexpr GbkText day_prompt_of(std::u8string_view surname)
{
    return gbk(u8"请", surname, u8"员工输入轮休日期1~7\n: ");
}
// Opens the employee's line in a schedule block.
constexpr GbkText report_label_of(std::u8string_view surname) { return gbk(surname, u8": "); }

// One employee and the three texts that belong to them.
struct RosterEntry {
    std::string_view surname;
    std::string_view count_prompt;
    std::string_view day_prompt;
    std::string_view report_label;
};

namespace roster_detail {

struct EntryTexts {
    GbkText surname, count_prompt, day_prompt, report_label;
};

constexpr std::array<EntryTexts, kEmployeeCount> make_entry_texts()
{
    std::array<EntryTexts, kEmployeeCount> texts{};
    for (int e = 0; e < kEmployeeCount; ++e) {
        const std::u8string_view surname = kSurnames[e];
        texts[static_cast<std::size_t>(e)] = {gbk(surname), count_prompt_of(surname),
                                              day_prompt_of(surname), report_label_of(surname)};
    }
    return texts;
}

inline constexpr std::array<EntryTexts, kEmployeeCount> kEntryTexts = make_entry_texts();

constexpr RosterEntry entry(int e)
{
    const EntryTexts& texts = kEntryTexts[static_cast<std::size_t>(e)];
    return {texts.surname.view(), texts.count_prompt.view(), texts.day_prompt.view(),
            texts.report_label.view()};
}

}  // namespace roster_detail

// The roster, indexed by employee. ORDER ROSTER
inline constexpr RosterEntry Roster[kEmployeeCount] = {
    roster_detail::entry(0), roster_detail::entry(1), roster_detail::entry(2),
    roster_detail::entry(3), roster_detail::entry(4), roster_detail::entry(5),
    roster_detail::entry(6),
};

inline constexpr std::string_view kTitleLine =
    gbk_text<gbk(u8"*******************欢迎进入排班系统**********************")>;

// The banner, line by line; each line is a line write. Lines 1 and 9 are the title line.
inline constexpr std::string_view kBanner[kBannerLineCount] = {
    kTitleLine,
    gbk_text<gbk(u8"#\t\t\t特别注意!\t\t\t#")>,
    gbk_text<gbk(u8"#\t\t请各位工作人员输入自己想要轮休的日期\t#")>,
    gbk_text<gbk(u8"#\t\t请先选择你要选择的次数\t\t\t#")>,
    gbk_text<gbk(u8"#\t\t再选择你要轮休的日期\t\t\t#")>,
    gbk_text<gbk(u8"#\t\t选择只能一次一次来，选完一次后回车\t#")>,  // full-width comma
    "#\t\tqo\t\t\t\t\t#",
    "#\t\t\t\t\t\t\t#",
    kTitleLine,
};

// Command that asks the Windows console for black text on a bright white background.
inline constexpr char kColourCommand[] = "color F0";

// Plain write after an out-of-range pick count, with no line feed: the count is typed after
// it on the same line.
inline constexpr std::string_view kCountOutOfRange = gbk_text<gbk(u8"请输入在1~7范围中的数")>;

// Line write after an out-of-range day; the employee then types the whole list again.
inline constexpr std::string_view kDayOutOfRange =
    gbk_text<gbk(u8"请输入在1~7范围中的数,并重新输入想要的所有轮休日期")>;

// Line write that opens every schedule block.
inline constexpr std::string_view kScheduleHeader = gbk_text<gbk(u8"得到以下组合:")>;

// Plain write of one day of a schedule block, "%d" replaced by the day.
inline constexpr std::string_view kDayLine = gbk_text<gbk(u8"星期%d \n")>;

// Plain write that closes every schedule block; its last space opens the next line.
inline constexpr std::string_view kBlockTrailer = " \n ";

// Line write when no schedule exists.
inline constexpr std::string_view kNoSchedule =
    gbk_text<gbk(u8"对不起,你们的选择不能实现排班,请重新选择!!")>;

// Standard error, when the input ends before the seventh employee is done.
inline constexpr std::string_view kInputEnded = gbk_text<gbk(u8"输入在排班完成之前就结束了")>;

// Standard error, before the system's description of a failed write or read.
inline constexpr std::string_view kWriteFailed = gbk_text<gbk(u8"写入标准输出失败: ")>;
inline constexpr std::string_view kReadFailed = gbk_text<gbk(u8"读取标准输入失败: ")>;

// The description of a write that the system accepted without taking a byte.
inline constexpr std::string_view kWriteMadeNoProgress = gbk_text<gbk(u8"写入没有任何进展")>;

// Opens every line on standard error: the program's name.
inline constexpr std::string_view kErrorPrefix = "paiban: ";

#endif  // PAIBAN_SRC_ROSTER_H
