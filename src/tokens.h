// Number tokens from input bytes: white-space separated words, each a decimal integer that
// fits in 32 bits or a bad token; a UTF-8 mark at the very start of the input is skipped, and
// a UTF-16 mark there ends the input. Pure: the bytes come from a source it is given.
#ifndef PAIBAN_SRC_TOKENS_H
#define PAIBAN_SRC_TOKENS_H

#include <cstddef>
#include <span>

#include "input_chunk.h"

enum class TokenKind { number, bad, end };

// One white-space separated token of the input.
struct Token {
    TokenKind kind;
    int value;  // the token's value when kind is number
};

// Fills the buffer with the next input bytes.
using InputSource = InputChunk (*)(std::span<char> buffer);

constexpr std::size_t kInputCapacity = std::size_t{64} * 1024;

// The input read ahead and where it stands.
struct TokenReader {
    char bytes[kInputCapacity];
    std::size_t next;  // the first byte not yet parsed
    std::size_t end;   // the end of the bytes read
    bool ended;        // the source ended or failed; it is not asked again
    bool at_start;     // nothing has been parsed yet: a UTF-8 mark may come first
    bool utf16;        // the input starts with a UTF-16 mark: nothing after it is parsed
    int error;         // the source's error code when it failed, else 0
};

// Empties the reader for a new input.
void reset_token_reader(TokenReader& reader);

// Returns the next token, asking the source for more bytes whenever those read are used up.
// Input that starts with a UTF-16 mark (FF FE or FE FF) ends at the mark, and utf16 is set.
Token read_token(TokenReader& reader, InputSource source);

// Returns how many bytes were read ahead and never parsed.
inline std::size_t unparsed_bytes(const TokenReader& reader) { return reader.end - reader.next; }

#endif  // PAIBAN_SRC_TOKENS_H
