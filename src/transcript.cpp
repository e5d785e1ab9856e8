#include "transcript.h"

#include <algorithm>
#include <cstring>

#include "gbk.h"
#include "terminal.h"

namespace {

// Returns how many of the oldest bytes of text go so that at least `excess` go: the rows up
// to the first row end from the excess's last byte on, found from there as a report's large
// writes go by (no GBK character holds a line feed's byte); in a row that goes on past the
// room, its oldest whole characters, read from its start.
std::size_t oldest_to_drop(std::string_view text, std::size_t excess)
{
    if (const std::size_t row_end = text.find('\n', excess - 1); row_end != std::string_view::npos)
        return row_end + 1;
    const std::size_t whole = whole_gbk_prefix(text, excess);
    return whole < excess ? whole + 2 : whole;  // a character of two bytes stands across
}

// Adds bytes to the transcript; where they do not fit, the oldest whole rows after its head
// make room, or where a row is longer than the room, the oldest whole characters.
void add_to(Transcript& transcript, std::string_view bytes)
{
    const std::size_t room = kTranscriptCapacity - transcript.head;
    if (bytes.size() > room) {
        // Only the newest row or rows fit.
        bytes.remove_prefix(oldest_to_drop(bytes, bytes.size() - room));
        transcript.length = transcript.head;
    }
    if (transcript.length + bytes.size() > kTranscriptCapacity) {
        const std::string_view rest(transcript.bytes + transcript.head,
                                    transcript.length - transcript.head);
        const std::size_t cut =
            oldest_to_drop(rest, transcript.length + bytes.size() - kTranscriptCapacity);
        std::memmove(transcript.bytes + transcript.head, rest.data() + cut, rest.size() - cut);
        transcript.length -= cut;
    }
    std::memcpy(transcript.bytes + transcript.length, bytes.data(), bytes.size());
    transcript.length += bytes.size();
}

}  // namespace

void begin_transcript(Transcript& transcript)
{
    transcript.length = 0;
    transcript.head = 0;
    transcript.has_head = false;
    transcript.prompt_pending = false;
}

void expect_prompt(Transcript& transcript, std::size_t after)
{
    transcript.prompt_pending = true;
    transcript.prompt_after = after;
}

void add_output_to_transcript(Transcript& transcript, std::string_view bytes)
{
    if (transcript.prompt_pending) {
        if (bytes.size() < transcript.prompt_after) {
            transcript.prompt_after -= bytes.size();
            return;
        }
        bytes.remove_prefix(transcript.prompt_after);
        begin_transcript(transcript);
    }
    if (bytes.empty()) return;
    add_to(transcript, bytes);
    if (!transcript.has_head) {
        // The prompt is kept, but never so much that nothing else has room.
        transcript.head = std::min(transcript.length, kTranscriptCapacity / 4);
        transcript.head = whole_gbk_prefix(transcript_text(transcript), transcript.head);
        transcript.has_head = true;
    }
}

void add_echo_to_transcript(Transcript& transcript, std::span<const char> typed, bool utf8)
{
    char shown[256];
    std::size_t length = 0;
    for (const char byte : typed) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n') {
            shown[length++] = byte;
        } else if (c < 0x20 || c == 0x7f) {
            shown[length++] = '^';
            shown[length++] = static_cast<char>(c == 0x7f ? '?' : c + 0x40);
        } else {
            for (int cells = echoed_cells(c, utf8); cells > 0; --cells) shown[length++] = '?';
        }
        if (length > sizeof shown - 2) {
            add_to(transcript, {shown, length});
            length = 0;
        }
    }
    add_to(transcript, {shown, length});
}
