// GBK (code page 936) bytes of readable UTF-8 text, made at compile time from a table of the
// characters the program's texts use.
#ifndef PAIBAN_SRC_GBK_H
#define PAIBAN_SRC_GBK_H

#include <cstddef>
#include <string_view>

// One character: its code point and its two GBK bytes, the lead byte high.
struct GbkCharacter {
    char32_t code_point;
    unsigned short gbk;
};

// Every non-ASCII character of the texts, in code point order. A test checks each against
// the C library's iconv.
inline constexpr GbkCharacter kGbkCharacters[] = {
    {U'一', 0xd2bb}, {U'下', 0xcfc2}, {U'不', 0xb2bb}, {U'中', 0xd6d0}, {U'为', 0xceaa},
    {U'之', 0xd6ae}, {U'了', 0xc1cb}, {U'人', 0xc8cb}, {U'以', 0xd2d4}, {U'们', 0xc3c7},
    {U'件', 0xbcfe}, {U'任', 0xc8ce}, {U'休', 0xd0dd}, {U'传', 0xb4ab}, {U'位', 0xcebb},
    {U'何', 0xbace}, {U'作', 0xd7f7}, {U'你', 0xc4e3}, {U'先', 0xcfc8}, {U'入', 0xc8eb},
    {U'再', 0xd4d9}, {U'写', 0xd0b4}, {U'准', 0xd7bc}, {U'出', 0xb3f6}, {U'别', 0xb1f0},
    {U'到', 0xb5bd}, {U'前', 0xc7b0}, {U'取', 0xc8a1}, {U'另', 0xc1ed}, {U'只', 0xd6bb},
    {U'各', 0xb8f7}, {U'合', 0xbacf}, {U'后', 0xbaf3}, {U'吴', 0xcee2}, {U'员', 0xd4b1},
    {U'周', 0xd6dc}, {U'回', 0xbbd8}, {U'围', 0xcea7}, {U'在', 0xd4da}, {U'失', 0xcaa7},
    {U'存', 0xb4e6}, {U'孙', 0xcbef}, {U'完', 0xcdea}, {U'实', 0xcab5}, {U'对', 0xb6d4},
    {U'就', 0xbecd}, {U'展', 0xd5b9}, {U'工', 0xb9a4}, {U'己', 0xbcba}, {U'并', 0xb2a2},
    {U'序', 0xd0f2}, {U'得', 0xb5c3}, {U'想', 0xcfeb}, {U'意', 0xd2e2}, {U'成', 0xb3c9},
    {U'或', 0xbbf2}, {U'所', 0xcbf9}, {U'把', 0xb0d1}, {U'择', 0xd4f1}, {U'排', 0xc5c5},
    {U'数', 0xcafd}, {U'文', 0xcec4}, {U'新', 0xd0c2}, {U'无', 0xcede}, {U'日', 0xc8d5},
    {U'星', 0xd0c7}, {U'是', 0xcac7}, {U'有', 0xd3d0}, {U'期', 0xc6da}, {U'本', 0xb1be},
    {U'李', 0xc0ee}, {U'束', 0xcaf8}, {U'来', 0xc0b4}, {U'标', 0xb1ea}, {U'次', 0xb4ce},
    {U'欢', 0xbbb6}, {U'没', 0xc3bb}, {U'法', 0xb7a8}, {U'注', 0xd7a2}, {U'特', 0xccd8},
    {U'现', 0xcfd6}, {U'班', 0xb0e0}, {U'用', 0xd3c3}, {U'的', 0xb5c4}, {U'码', 0xc2eb},
    {U'程', 0xb3cc}, {U'管', 0xb9dc}, {U'系', 0xcfb5}, {U'组', 0xd7e9}, {U'结', 0xbde1},
    {U'给', 0xb8f8}, {U'统', 0xcdb3}, {U'编', 0xb1e0}, {U'者', 0xd5df}, {U'能', 0xc4dc},
    {U'自', 0xd7d4}, {U'范', 0xb7b6}, {U'要', 0xd2aa}, {U'请', 0xc7eb}, {U'读', 0xb6c1},
    {U'败', 0xb0dc}, {U'赵', 0xd5d4}, {U'起', 0xc6f0}, {U'车', 0xb3b5}, {U'轮', 0xc2d6},
    {U'输', 0xcae4}, {U'过', 0xb9fd}, {U'迎', 0xd3ad}, {U'进', 0xbdf8}, {U'选', 0xd1a1},
    {U'通', 0xcda8}, {U'道', 0xb5c0}, {U'重', 0xd6d8}, {U'钱', 0xc7ae}, {U'陈', 0xb3c2},
    {U'，', 0xa3ac}, {U'：', 0xa3ba},
};

// A text converted to GBK, held by value so that it can be made at compile time. A text
// longer than the capacity stops the build at the write past the end of bytes. The longest
// is the line that says the input is UTF-16.
struct GbkText {
    static constexpr std::size_t kCapacity = 128;
    char bytes[kCapacity];
    std::size_t size;

    constexpr std::string_view view() const { return {bytes, size}; }
};

namespace gbk_detail {

// Not a constant: a compile-time conversion that reads it stops the build there, with the
// text's line and the character's code point in the compiler's trace.
inline char32_t gbk_table_lacks_this_character = 0;

// Returns the code point that starts at utf8[at] and moves at past it.
consteval char32_t decode(std::u8string_view utf8, std::size_t& at)
{
    const char32_t lead = utf8[at++];
    if (lead < 0x80) return lead;
    const int trailing = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
    char32_t code_point = lead & (0x3fu >> trailing);
    for (int i = 0; i < trailing && at < utf8.size(); ++i)
        code_point = (code_point << 6) | (utf8[at++] & 0x3fu);
    return code_point;
}

consteval unsigned short gbk_of(char32_t code_point)
{
    for (const GbkCharacter& character : kGbkCharacters)
        if (character.code_point == code_point) return character.gbk;
    return static_cast<unsigned short>(gbk_table_lacks_this_character + code_point);
}

}  // namespace gbk_detail

// Returns the GBK bytes of the UTF-8 text.
consteval GbkText gbk(std::u8string_view utf8)
{
    GbkText text{};
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t code_point = gbk_detail::decode(utf8, at);
        if (code_point < 0x80) {
            text.bytes[text.size++] = static_cast<char>(code_point);
        } else {
            const unsigned short gbk = gbk_detail::gbk_of(code_point);
            text.bytes[text.size++] = static_cast<char>(gbk >> 8);
            text.bytes[text.size++] = static_cast<char>(gbk & 0xff);
        }
    }
    return text;
}

// Returns the length of the longest prefix of bytes, at most limit long, that ends between
// two characters: a byte from 0x81 up leads a character of two bytes.
inline std::size_t whole_gbk_prefix(std::string_view bytes, std::size_t limit)
{
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t step =
            static_cast<unsigned char>(bytes[end]) >= 0x81 && end + 1 < bytes.size() ? 2 : 1;
        if (end + step > limit) break;
        end += step;
    }
    return end;
}

// A converted text kept for the whole run: gbk_text<gbk(u8"...")> is its bytes.
template <GbkText text>
inline constexpr std::string_view gbk_text = text.view();

// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char8_t text[N];

    consteval Utf8Literal(const char8_t (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
    }
    constexpr std::u8string_view view() const { return {text, N - 1}; }
};

// u8"..."_gbk is the GBK bytes of the readable text, made at compile time and kept for the
// whole run.
template <Utf8Literal source>
constexpr std::string_view operator""_gbk()
{
    return gbk_text<gbk(source.view())>;
}

#endif  // PAIBAN_SRC_GBK_H
