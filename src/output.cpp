#include "output.h"

#include <algorithm>
#include <cstring>

#include "gbk.h"

namespace {

// Copies the bytes to out with every line feed as CR LF.
void copy_with_crlf(char* out, std::string_view bytes)
{
    for (char c : bytes) {
        if (c == '\n') *out++ = '\r';
        *out++ = c;
    }
}

std::size_t line_feeds_to_widen(const OutputBuffer& output, std::string_view bytes)
{
    return output.crlf ? static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) : 0;
}

// A text larger than the buffer goes to the sink after what came before it, unchanged, or
// in pieces of whole characters when its line feeds must be widened.
void put_large(OutputBuffer& output, std::string_view bytes)
{
    flush_output(output);
    if (!output.crlf) {
        if (output.error == 0) output.error = output.sink(bytes);
        return;
    }
    while (!bytes.empty()) {
        const std::size_t piece = whole_gbk_prefix(bytes, kOutputCapacity / 2);
        put_output(output, bytes.substr(0, piece));
        bytes.remove_prefix(piece);
    }
}

}  // namespace

void reset_output(OutputBuffer& output, OutputSink sink, bool crlf)
{
    output.used = 0;
    output.error = 0;
    output.sink = sink;
    output.crlf = crlf;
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
    const std::size_t widened = line_feeds_to_widen(output, bytes);
    if (bytes.size() + widened > kOutputCapacity) {
        put_large(output, bytes);
        return;
    }
    const OutputRoom room = reserve_output(output, bytes.size() + widened, 1);
    if (room.units != 1) return;
    if (widened == 0)
        std::memcpy(room.at, bytes.data(), bytes.size());
    else
        copy_with_crlf(room.at, bytes);
}
