#include "output.h"

#include <cstring>

void reset_output(OutputBuffer& output, OutputSink sink)
{
    output.used = 0;
    output.error = 0;
    output.sink = sink;
}

void write_output_again(OutputBuffer& output, std::size_t times)
{
    // After a failure the bytes are dropped: nothing more reaches the sink.
    for (std::size_t i = 0; i < times && output.error == 0 && output.used > 0; ++i)
        output.error = output.sink({output.bytes, output.used});
}

void flush_output(OutputBuffer& output)
{
    write_output_again(output, 1);
    output.used = 0;
}

void put_output(OutputBuffer& output, std::string_view bytes)
{
    if (bytes.size() > kOutputCapacity) {
        flush_output(output);
        if (output.error == 0) output.error = output.sink(bytes);
        return;
    }
    OutputRoom room = reserve_output(output, bytes.size(), 1);
    if (room.units == 1) std::memcpy(room.at, bytes.data(), bytes.size());
}
