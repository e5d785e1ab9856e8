#include "terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A row the cursor comes to for the first time has the current background where the kind
// fills the rows that scroll in (and so those below that an erase to the end reached).
ModelCell& cell(TerminalModel& model, int row, int column)
{
    const bool filled = model.kind == ModelKind::fills_all && model.painting;
    while (static_cast<int>(model.rows.size()) <= row)
        model.rows.emplace_back(static_cast<std::size_t>(model.width), ModelCell{false, filled});
    return model.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void new_row(TerminalModel& model)
{
    ++model.row;
    model.column = 0;
    (void)cell(model, model.row, 0);
}

// ESC [ B: the cursor down a row, in its column (a waiting cursor waits no more).
void new_row_keeping_column(TerminalModel& model)
{
    ++model.row;
    (void)cell(model, model.row, 0);
}

// An erase at a waiting cursor starts at the last column, where a character stands.
int erase_start(TerminalModel& model)
{
    if (model.column < model.width) return model.column;
    model.column = model.width - 1;
    if (cell(model, model.row, model.column).written) model.erased_a_character = true;
    return model.column;
}

void erase_row_from(TerminalModel& model, int row, int from)
{
    const bool filled = model.kind != ModelKind::fills_nothing && model.painting;
    for (int x = from; x < model.width; ++x) cell(model, row, x) = {false, filled};
}

void draw(TerminalModel& model, int cells)
{
    const bool fits_nowhere = cells > model.width;
    if (model.column >= model.width || (!fits_nowhere && model.column + cells > model.width))
        new_row(model);
    for (int x = 0; x < cells && model.column + x < model.width; ++x)
        cell(model, model.row, model.column + x) = {true, model.painting};
    model.column += fits_nowhere ? model.width : cells;
}

// Takes a control sequence ESC [ ... final at bytes[at]; returns its length.
std::size_t control(TerminalModel& model, std::string_view bytes, std::size_t at)
{
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3f) ++end;
    if (end >= bytes.size()) return bytes.size() - at;
    const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
    switch (bytes[end]) {
    case 'K': erase_row_from(model, model.row, erase_start(model)); break;
    case 'J':
        erase_row_from(model, model.row, erase_start(model));
        for (int y = model.row + 1; y < static_cast<int>(model.rows.size()); ++y)
            erase_row_from(model, y, 0);
        break;
    case 'm': model.painting = parameters == "30;107"; break;
    case 'A': model.row = std::max(model.row - std::max(std::atoi(std::string(parameters).c_str()), 1), 0); break;
    case 'B': model.column = std::min(model.column, model.width - 1); new_row_keeping_column(model); break;
    case 'C': model.column = std::min(model.column + std::max(std::atoi(std::string(parameters).c_str()), 1), model.width - 1); break;
    case 'G': model.column = std::min(std::max(std::atoi(std::string(parameters).c_str()), 1), model.width) - 1; break;
    default: break;
    }
    return end + 1 - at;
}

}  // namespace

TerminalModel make_terminal_model(int width, ModelKind kind)
{
    TerminalModel model = {kind, width, {}, 0, 0, false, false, 0, 0};
    (void)cell(model, 0, 0);
    return model;
}

void feed(TerminalModel& model, std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            at += control(model, bytes, at);
            continue;
        }
        if (c == 0x1b && at + 1 < bytes.size() && (bytes[at + 1] == '7' || bytes[at + 1] == '8')) {
            // DECSC and DECRC: the cursor saved, and put back where it was.
            if (bytes[at + 1] == '7') {
                model.saved_row = model.row;
                model.saved_column = model.column;
            } else {
                model.row = model.saved_row;
                model.column = model.saved_column;
            }
            at += 2;
            continue;
        }
        if (c == '\n') {
            new_row(model);
        } else if (c == '\r') {
            model.column = 0;
        } else if (c >= 0x81 && at + 1 < bytes.size()) {
            draw(model, 2);
            ++at;
        } else if (c >= 0x20 && c != 0x7f) {
            draw(model, 1);
        }
        ++at;
    }
}

std::string unpainted_rows(const TerminalModel& model, int last)
{
    std::string found;
    for (std::size_t y = 0; y <= static_cast<std::size_t>(last < 0 ? model.row : last); ++y)
        for (const ModelCell& c : model.rows[y])
            if (!c.painted) {
                found += "row " + std::to_string(y) + " ";
                break;
            }
    return found;
}
