// The output buffer: texts and schedule blocks gathered in memory and handed to a sink in
// large writes. Pure: the sink is given. A failed write is kept, as a stream's error flag is.
#ifndef PAIBAN_SRC_OUTPUT_H
#define PAIBAN_SRC_OUTPUT_H

#include <cstddef>
#include <string_view>

// Large enough that the report hands the system pieces of a few hundred KiB, small enough
// that a short run touches only a few pages of it.
constexpr std::size_t kOutputCapacity = std::size_t{256} * 1024;

// Writes all of the bytes as many times in a row as times says, so that a host that converts
// them may convert them once (the Windows host makes its CR LF once; a terminal's panel is
// painted anew each time, as the cursor stands elsewhere). Returns 0, or the host's error
// code when it could not.
using OutputSink = int (*)(std::string_view bytes, std::size_t times);

// The bytes gathered and not yet written, the first failure of the sink, and whether what it
// was given ends a line.
struct OutputBuffer {
    char bytes[kOutputCapacity];
    std::size_t used;
    int error;  // 0, or the failed write's error code; then nothing more is written
    bool mid_line;  // the last byte handed to the sink was not a line feed
    OutputSink sink;
};

// Room for a number of whole units (schedule blocks, say) at the end of the buffer.
struct OutputRoom {
    char* at;
    std::size_t units;
};

// Empties the buffer and clears its error and its line, for a new sink.
void reset_output(OutputBuffer& output, OutputSink sink);

// Hands the gathered bytes to the sink and empties the buffer.
void flush_output(OutputBuffer& output);

// Hands the gathered bytes to the sink as many times in a row as times says and keeps them
// gathered, so that a run of equal blocks is written again without a byte being copied.
void write_output_again(OutputBuffer& output, std::size_t times);

// Adds the bytes. A text that fits in the buffer is never split between two writes, so every
// write ends on a character boundary, which the converting sinks rely on.
void put_output(OutputBuffer& output, std::string_view bytes);

inline bool output_failed(const OutputBuffer& output) { return output.error != 0; }

// Returns room for as many as wanted units of unit bytes as fit, flushing first when not one
// fits; the caller fills all of it. No room at all (0 units) when unit or wanted is 0, or
// unit exceeds the capacity.
inline OutputRoom reserve_output(OutputBuffer& output, std::size_t unit, std::size_t wanted)
{
    if (unit == 0 || unit > kOutputCapacity || wanted == 0) return {nullptr, 0};
    if (kOutputCapacity - output.used < unit) flush_output(output);
    // One unit, the report's common case, needs no division.
    const std::size_t fit = wanted == 1 ? 1 : (kOutputCapacity - output.used) / unit;
    const std::size_t units = wanted < fit ? wanted : fit;
    char* at = output.bytes + output.used;
    output.used += units * unit;
    return {at, units};
}

// Returns whether the buffer holds nothing but the room just reserved, of units of unit bytes.
inline bool output_holds_only(const OutputBuffer& output, OutputRoom room, std::size_t unit)
{
    return room.at == output.bytes && output.used == room.units * unit;
}

#endif  // PAIBAN_SRC_OUTPUT_H
