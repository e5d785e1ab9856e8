// What the screen shows since the prompt the program waits on: the prompt, the messages
// written after it and what the terminal echoed of the answers, kept to be shown again after
// a stop. Pure: the terminal host adds what it wrote and what was echoed.
#ifndef PAIBAN_SRC_TRANSCRIPT_H
#define PAIBAN_SRC_TRANSCRIPT_H

#include <cstddef>
#include <span>
#include <string_view>

// When it outgrows its room, the oldest rows after its first write (the prompt) go.
constexpr std::size_t kTranscriptCapacity = std::size_t{8} * 1024;

struct Transcript {
    char bytes[kTranscriptCapacity];
    std::size_t length;
    std::size_t head;  // the first write's bytes, which are kept
    bool has_head;
    bool prompt_pending;       // a new prompt starts after the next prompt_after bytes
    std::size_t prompt_after;  // ... of the program's output
};

// Starts the transcript of a new prompt.
void begin_transcript(Transcript& transcript);

// A new prompt starts after the next `after` bytes of the program's output.
void expect_prompt(Transcript& transcript, std::size_t after);

// Adds bytes the program wrote (GBK); where a prompt was expected in them, the transcript
// starts again there.
void add_output_to_transcript(Transcript& transcript, std::string_view bytes);

// Adds what the terminal echoed of typed bytes, as the panel can paint it again: printable
// ASCII, tabs and line feeds as they are, other control characters as ^X (as terminals echo
// them), and every other character as question marks as wide as it was.
void add_echo_to_transcript(Transcript& transcript, std::span<const char> typed, bool utf8);

inline std::string_view transcript_text(const Transcript& transcript)
{
    return {transcript.bytes, transcript.length};
}

#endif  // PAIBAN_SRC_TRANSCRIPT_H
