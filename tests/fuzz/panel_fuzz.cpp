// Fuzz target: the panel painted at any width, from any bytes, cut into pieces anywhere and
// resized on the way, checked against a terminal that wraps as real ones do. The first byte
// is the width (1 to 64) and the way the rows are painted, each in the kind of terminal it is
// for; a byte 0x00 in the rest resizes to the width of the byte after it.
// The text holds no escape: the program's texts have none, and it shows a typed one as ^[.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal.h"
#include "terminal_model.h"

namespace {

void check(bool holds)
{
    if (!holds) std::abort();
}

int width_of(std::uint8_t byte) { return 1 + byte % 64; }

constexpr RowPaint kWays[] = {RowPaint::every_row, RowPaint::once_below, RowPaint::with_spaces};
constexpr ModelKind kKinds[] = {ModelKind::fills_erased, ModelKind::fills_all,
                                ModelKind::fills_nothing};

// The panel taken up at the start of a row, four rows high, as the host takes it up.
Cursor start_panel(TerminalModel& model, RowPaint rows)
{
    Cursor cursor = {0, 0, model.width, true, true, false, 0, rows, false};
    char below[4096];
    feed(model, kColoursOn);
    feed(model, {below, paint_below(cursor, 4, below)});
    cursor.row_unpainted = rows == RowPaint::every_row;
    return cursor;
}

constexpr std::size_t kLongestInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > kLongestInput) return 0;
    const int width = width_of(data[0]);
    char text_bytes[kLongestInput];
    for (std::size_t i = 1; i < size; ++i)
        text_bytes[i - 1] = data[i] == 0x1b ? '^' : static_cast<char>(data[i]);
    std::string_view rest(text_bytes, size - 1);
    const std::size_t way = data[0] / 64 % 3;
    TerminalModel model = make_terminal_model(width, kKinds[way]);
    Cursor cursor = start_panel(model, kWays[way]);
    while (!rest.empty()) {
        const std::size_t resize = rest.find('\0');
        std::string_view text = rest.substr(0, resize);
        while (!text.empty()) {
            char room[kLongestCharacterOfSpaces];
            const Painted painted = paint_piece(cursor, text, room);
            check(painted.taken > 0 && painted.written <= sizeof room);
            feed(model, {room, painted.written});
            text.remove_prefix(painted.taken);
            check(model.column == (cursor.column_on_row < model.width ? cursor.column_on_row
                                                                     : model.width));
        }
        if (resize == std::string_view::npos || resize + 1 >= rest.size()) break;
        // A new width takes effect at the start of a row, where the program repaints from.
        feed(model, view(leaving_for_good(cursor.painting, at_row_start(cursor))));
        model = make_terminal_model(width_of(static_cast<std::uint8_t>(rest[resize + 1])),
                                    kKinds[way]);
        cursor = start_panel(model, kWays[way]);
        rest.remove_prefix(resize + 2);
    }
    check(!model.erased_a_character);
    if (model.width >= 2) check(unpainted_rows(model).empty());
    feed(model, view(leaving_for_good(cursor.painting, at_row_start(cursor))));
    check(!model.erased_a_character && model.column == 0 && !model.painting);
    return 0;
}
