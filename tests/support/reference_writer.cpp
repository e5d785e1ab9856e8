/*
 * Produces the program's expected texts in GBK: the banner, prompts, messages and failure lines,
 * and the report of a preference table. The fixed texts are readable literals passed through
 * gbk_of. The report comes from a walk that tries the combinations of picks in order, keeps those
 * whose days all differ and formats each as a block, with an apology if there is none. A caller
 * can take the report whole or pull it plan by plan through the walk.
 */
#include "reference_writer.h"

#include "literal_text.h"

namespace {

// Indexed by employee, in the same order as the columns of picked_days and the entries of
// pick_counts.
const char* const kSurnames[kEmployeeCount] = {"赵", "钱", "孙", "李", "周", "吴", "陈"};

// Compares each pair once, as j starts behind i: for seven employees that is 21 comparisons.
bool all_days_differ(const Schedule& schedule)
{
    for (int i = 0; i < kEmployeeCount; ++i)
        for (int j = i + 1; j < kEmployeeCount; ++j)
            if (schedule.days[i] == schedule.days[j]) return false;
    return true;
}

// Moves to the next combination, 陈's position fastest; false after the last.
bool advance(ReferenceWalk& walk)
{
    // The innermost employee moves first, and a position that hits its pick count wraps to 0 and
    // moves the employee before. When the first employee wraps too, e ends at -1 and the walk is
    // over, with all positions back at 0.
    int e = kEmployeeCount - 1;
    while (e >= 0 && ++walk.positions[e] == walk.table->pick_counts[e]) walk.positions[e--] = 0;
    return e >= 0;
}

}  // namespace

std::string reference_banner()
{
    // The bytes depend on the exact characters: the full-width comma in the sixth line takes two
    // bytes in GBK, where an ASCII comma takes one.
    return gbk_of(
        "*******************欢迎进入排班系统**********************\n"
        "#\t\t\t特别注意!\t\t\t#\n"
        "#\t\t请各位工作人员输入自己想要轮休的日期\t#\n"
        "#\t\t请先选择你要选择的次数\t\t\t#\n"
        "#\t\t再选择你要轮休的日期\t\t\t#\n"
        "#\t\t选择只能一次一次来，选完一次后回车\t#\n"
        "#\t\tqo\t\t\t\t\t#\n"
        "#\t\t\t\t\t\t\t#\n"
        "*******************欢迎进入排班系统**********************\n");
}

std::string reference_count_prompt(int e)
{
    return gbk_of(std::string("请") + kSurnames[e] + "员工输入你想选择的次数1~7\n");
}

std::string reference_day_prompt(int e)
{
    // Ends in ": " without a newline, so the answer is typed on the same line.
    return gbk_of(std::string("请") + kSurnames[e] + "员工输入轮休日期1~7\n: ");
}

// Has no newline at its end, unlike the day message.
std::string reference_count_message() { return gbk_of("请输入在1~7范围中的数"); }

std::string reference_day_message()
{
    return gbk_of("请输入在1~7范围中的数,并重新输入想要的所有轮休日期\n");
}

std::string reference_write_failure(const std::string& description)
{
    // The description is appended unconverted, so it must already be in the bytes expected on the
    // error stream, as the result of reference_no_progress is.
    return "paiban: " + gbk_of("写入标准输出失败: ") + description + "\n";
}

std::string reference_read_failure(const std::string& description)
{
    return "paiban: " + gbk_of("读取标准输入失败: ") + description + "\n";
}

std::string reference_no_progress() { return gbk_of("写入没有任何进展"); }

// Zero positions select everyone's first pick. Only the table's address is kept, so a temporary
// table would leave the walk dangling.
ReferenceWalk start_reference_walk(const PreferenceTable& table) { return {&table, {}, false}; }

bool next_reference_schedule(ReferenceWalk& walk, Schedule& schedule)
{
    while (!walk.done) {
        // Fills schedule before the combination is judged, so after a false result it may hold the
        // days of a rejected one.
        for (int e = 0; e < kEmployeeCount; ++e)
            schedule.days[e] = walk.table->picked_days[walk.positions[e]][e];
        // Noted before the return below, so a passing last combination is still handed out and the
        // call after it returns false.
        walk.done = !advance(walk);
        if (all_days_differ(schedule)) return true;
    }
    return false;
}

std::vector<Days> reference_schedules(const PreferenceTable& table)
{
    std::vector<Days> passed;
    ReferenceWalk walk = start_reference_walk(table);
    Schedule schedule;
    while (next_reference_schedule(walk, schedule)) {
        Days days;
        for (int e = 0; e < kEmployeeCount; ++e) days[static_cast<size_t>(e)] = schedule.days[e];
        passed.push_back(days);
    }
    return passed;
}

std::string reference_block(const Schedule& schedule)
{
    // Converted once: a fuzzer asks for millions of blocks.
    static const std::string header = gbk_of("得到以下组合:\n");
    // The lambda runs once, on the first call, which spares seven conversions for each later
    // block.
    static const std::array<std::string, kEmployeeCount> day_line_starts = [] {
        std::array<std::string, kEmployeeCount> starts;
        for (int e = 0; e < kEmployeeCount; ++e)
            starts[static_cast<size_t>(e)] = gbk_of(std::string(kSurnames[e]) + ": 星期");
        return starts;
    }();
    std::string block = header;
    for (int e = 0; e < kEmployeeCount; ++e)
        block += day_line_starts[static_cast<size_t>(e)] + std::to_string(schedule.days[e]) + " \n";
    return block + " \n ";
}

std::string reference_report(const PreferenceTable& table)
{
    std::string report;
    ReferenceWalk walk = start_reference_walk(table);
    Schedule schedule;
    while (next_reference_schedule(walk, schedule)) report += reference_block(schedule);
    // Each passing plan adds at least the header, so empty text can only mean that there was no
    // plan.
    return report.empty() ? reference_apology() : report;
}

std::string reference_apology() { return gbk_of("对不起,你们的选择不能实现排班,请重新选择!!\n"); }

PreferenceTable table_of(const std::array<std::vector<int>, kEmployeeCount>& lists)
{
    // Starts from zeros, so cells past the end of a list read as 0, which pick_counts keeps the
    // walk from reaching.
    PreferenceTable table{};
    for (int e = 0; e < kEmployeeCount; ++e) {
        const std::vector<int>& list = lists[static_cast<size_t>(e)];
        table.pick_counts[e] = static_cast<int>(list.size());
        for (size_t position = 0; position < list.size(); ++position)
            table.picked_days[position][e] = list[position];
    }
    return table;
}
