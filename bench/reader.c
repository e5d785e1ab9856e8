/* The pty cases' slow reader: reads a pseudo-terminal's other end as a terminal emulator
   does, a wait for input, a read of a few KiB, and work for every byte read before the next
   read: it parses UTF-8 and the control sequences the program sends, keeps a grid of cells,
   fills the cells an erase asks for and scrolls the grid at its bottom row, and then spends
   WORK rounds of a small hash on each byte (glyph look-ups and the like in a real one). A
   writer that keeps such a reader fed shows it in fewer, fuller reads; one whose writes leave
   it waiting shows it in more and smaller ones.

   Usage: reader CHUNK WORK COLUMNS ROWS < the pseudo-terminal's controlling side
   Reads until end of file or EIO, then writes "reads N bytes B waits W" to standard error. */
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kWidest = 1000, kTallest = 300, kLargestChunk = 1 << 20 };

struct Grid {
    uint32_t cells[kTallest][kWidest];
    int columns, rows, top; /* top: the grid's first row in cells, which scrolling moves */
    int row, column;
    uint32_t attributes;
    int state; /* 0 text, 1 after ESC, 2 in a CSI sequence, 3 another sequence */
    int parameter;
    uint32_t code_point;
    int continuation; /* UTF-8 bytes still to come */
};

static struct Grid grid;

static uint32_t* row_cells(int row) { return grid.cells[(grid.top + row) % grid.rows]; }

static void fill(int row, int from, int to)
{
    uint32_t* cells = row_cells(row);
    for (int column = from; column < to; ++column) cells[column] = grid.attributes << 24 | ' ';
}

static void line_feed(void)
{
    if (grid.row + 1 < grid.rows) {
        ++grid.row;
        return;
    }
    grid.top = (grid.top + 1) % grid.rows;
    fill(grid.row, 0, grid.columns); /* a scrolled-in row takes the current background */
}

static void put_cell(uint32_t code_point)
{
    if (grid.column >= grid.columns) {
        grid.column = 0;
        line_feed();
    }
    row_cells(grid.row)[grid.column++] = grid.attributes << 24 | (code_point & 0xffffff);
}

static void control_sequence(unsigned char final)
{
    switch (final) {
    case 'm':
        grid.attributes = (uint32_t)grid.parameter & 0xff;
        break;
    case 'K':
        fill(grid.row, grid.column < grid.columns ? grid.column : grid.columns, grid.columns);
        break;
    case 'J':
        fill(grid.row, grid.column < grid.columns ? grid.column : grid.columns, grid.columns);
        for (int row = grid.row + 1; row < grid.rows; ++row) fill(row, 0, grid.columns);
        break;
    case 'H':
        grid.row = grid.column = 0;
        break;
    default:
        break;
    }
}

static void take(unsigned char byte)
{
    switch (grid.state) {
    case 1:
        grid.state = byte == '[' ? 2 : 0;
        grid.parameter = 0;
        return;
    case 2:
        if (byte >= '0' && byte <= '9') {
            grid.parameter = grid.parameter * 10 + (byte - '0');
        } else if (byte >= 0x40 && byte <= 0x7e) {
            control_sequence(byte);
            grid.state = 0;
        }
        return;
    default:
        break;
    }
    if (grid.continuation > 0 && (byte & 0xc0) == 0x80) {
        grid.code_point = grid.code_point << 6 | (byte & 0x3f);
        if (--grid.continuation == 0) {
            put_cell(grid.code_point);
            put_cell(0); /* the program's own characters are all two cells wide */
        }
        return;
    }
    grid.continuation = 0;
    if (byte == 0x1b) {
        grid.state = 1;
    } else if (byte == '\n') {
        line_feed();
    } else if (byte == '\r') {
        grid.column = 0;
    } else if (byte >= 0xe0) {
        grid.code_point = byte & 0x0f;
        grid.continuation = 2;
    } else if (byte >= 0xc0) {
        grid.code_point = byte & 0x1f;
        grid.continuation = 1;
    } else if (byte >= 0x20) {
        put_cell(byte);
    }
}

int main(int argc, char** argv)
{
    static unsigned char chunk[kLargestChunk];
    if (argc != 5) {
        fprintf(stderr, "usage: reader CHUNK WORK COLUMNS ROWS\n");
        return 2;
    }
    const size_t size = (size_t)atol(argv[1]);
    const long work = atol(argv[2]);
    grid.columns = atoi(argv[3]);
    grid.rows = atoi(argv[4]);
    if (size == 0 || size > kLargestChunk || work < 0 || grid.columns <= 0 ||
        grid.columns > kWidest || grid.rows <= 0 || grid.rows > kTallest) {
        fprintf(stderr, "reader: CHUNK 1 to %d, WORK 0 or more, at most %dx%d cells\n",
                kLargestChunk, kWidest, kTallest);
        return 2;
    }
    long long reads = 0, bytes = 0, waits = 0;
    uint32_t hash = 2166136261u;
    for (;;) {
        struct pollfd ready = {0, POLLIN, 0};
        if (poll(&ready, 1, 0) == 0) { /* nothing there yet: the reader waits for the writer */
            ++waits;
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) break;
        }
        const ssize_t count = read(0, chunk, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break; /* EIO: nothing holds the terminal any more */
        ++reads;
        bytes += count;
        for (ssize_t at = 0; at < count; ++at) {
            take(chunk[at]);
            for (long round = 0; round < work; ++round) hash = (hash ^ chunk[at]) * 16777619u;
        }
    }
    fprintf(stderr, "reads %lld bytes %lld waits %lld (%u)\n", reads, bytes, waits,
            hash & 1u);
    return 0;
}
