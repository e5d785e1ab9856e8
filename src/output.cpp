#include "output.h"

#include <cstring>

namespace {

// Hands bytes (at least one) to the sink and keeps its error. Whether they end a line is
// kept too, also after a failure: the bytes may have been written in part.
void hand_over(OutputBuffer& output, std::string_view bytes, std::size_t times)
{
    output.error = output.sink(bytes, times);
    output.mid_line = bytes.back() != '\n';
}

}  // namespace

void reset_output(OutputBuffer& output, OutputSink sink)
{
    output.used = 0;
    output.error = 0;
    output.mid_line = false;
    output.sink = sink;
}

void write_output_again(OutputBuffer& output, std::size_t times)
{
    // After a failure the bytes are dropped: nothing more reaches the sink.
    if (times > 0 && output.error == 0 && output.used > 0)
        hand_over(output, {output.bytes, output.used}, times);
}

void flush_output(OutputBuffer& output)
{
    write_output_again(output, 1);
    output.used = 0;
}

void put_output(OutputBuffer& output, std::string_view bytes)
{
    if (bytes.size() > kOutputCapacity) {
        // Too large to gather: it goes to the sink whole, after what came before it.
        flush_output(output);
        if (output.error == 0) hand_over(output, bytes, 1);
        return;
    }
    const OutputRoom room = reserve_output(output, bytes.size(), 1);
    if (room.units == 1) std::memcpy(room.at, bytes.data(), bytes.size());
}
