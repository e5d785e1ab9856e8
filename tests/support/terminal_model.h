// A terminal in memory that does what terminals do with the panel's bytes (GBK): a wide
// character that meets the last column wraps whole to the next row; a row filled to its last
// column keeps the cursor there until the next character. Whether an erase fills what it
// erases with the current background, and whether a row the cursor comes to for the first
// time (a row that scrolls in, or one below that an erase reached) has it, is the kind's.
// It records whether every cell the text reached is painted and whether an erase ever took a
// character away.
#ifndef PAIBAN_TESTS_SUPPORT_TERMINAL_MODEL_H
#define PAIBAN_TESTS_SUPPORT_TERMINAL_MODEL_H

#include <string>
#include <string_view>
#include <vector>

struct ModelCell {
    bool written;  // a character stands here
    bool painted;  // in the panel's background
};

// What a kind of terminal fills with the current background.
enum class ModelKind {
    fills_all,       // erased cells and rows that scroll in (xterm, VTE, tmux)
    fills_erased,    // erased cells only (kitty)
    fills_nothing,   // neither (GNU screen)
};

struct TerminalModel {
    ModelKind kind;
    int width;
    std::vector<std::vector<ModelCell>> rows;  // every row ever reached; none scroll away
    int row;
    int column;  // width while the cursor waits at the end of a full row
    bool painting;
    bool erased_a_character;  // an erase at a waiting cursor took the last column's character
    int saved_row;            // where ESC 7 saved the cursor
    int saved_column;
};

TerminalModel make_terminal_model(int width, ModelKind kind = ModelKind::fills_erased);

// Feeds bytes as the terminal gets them; a line feed is taken as CR LF, as the terminal
// driver sends it.
void feed(TerminalModel& model, std::string_view bytes);

// Returns the rows from the first to last (the cursor's when -1) that have a cell not
// painted, as text.
std::string unpainted_rows(const TerminalModel& model, int last = -1);

#endif  // PAIBAN_TESTS_SUPPORT_TERMINAL_MODEL_H
