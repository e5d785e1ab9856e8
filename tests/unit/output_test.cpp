// The output buffer: whole texts per write, large writes, writing again, a kept failure,
// whether what went out ends a line.
#include "output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One element per write the sink accepted, so tests see where the writes were divided as well as
// their bytes.
std::vector<std::string> writes;
int failure;  // what the sink returns; 0 writes the bytes

// A failing call returns before it records anything, so writes holds accepted bytes only. A write
// asked for several times becomes that many separate elements.
int record_write(std::string_view bytes, std::size_t times)
{
    if (failure != 0) return failure;
    writes.insert(writes.end(), times, std::string(bytes));
    return 0;
}

OutputBuffer output;

// The buffer, the sink's record and its failure are globals that outlive a test, so every test
// calls this first.
void start()
{
    writes.clear();
    failure = 0;
    reset_output(output, record_write);
}

TEST(PutOutput, ATextThatDoesNotFitGoesWholeToTheNextWrite)
{
    // The text has 10 bytes. With 10 spare it fills the buffer exactly and goes out in one write;
    // with 9 it must not be split, so the filler goes out alone.
    for (std::size_t spare : {std::size_t{9}, std::size_t{10}}) {
        start();
        const std::string filler(kOutputCapacity - spare, 'f');
        put_output(output, filler);
        put_output(output, "0123456789");
        flush_output(output);
        const std::vector<std::string> expected =
            spare == 10 ? std::vector<std::string>{filler + "0123456789"}
                        : std::vector<std::string>{filler, "0123456789"};
        EXPECT_EQ(writes, expected) << spare << " bytes spare";
    }
}

TEST(PutOutput, ATextLargerThanTheBufferGoesWholeInOrder)
{
    // The gathered "before" has to leave first or the order would change, and "after" is gathered
    // afresh, hence three writes.
    start();
    put_output(output, "before");
    const std::string large(kOutputCapacity + 1, 'x');
    put_output(output, large);
    put_output(output, "after");
    flush_output(output);
    EXPECT_EQ(writes, (std::vector<std::string>{"before", large, "after"}));
}

TEST(PutOutput, ManySmallTextsGoOutInWritesOfAWholeBuffer)
{
    start();
    const std::string line(100, 'x');
    for (int i = 0; i < 10000; ++i) put_output(output, line);
    flush_output(output);
    // 1,000,000 bytes in four writes holds only while a buffer takes 2,500 to 3,333 of these
    // lines, so changing kOutputCapacity can break this count. No line is split, so a full write
    // is the largest multiple of 100 that fits.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].size(), kOutputCapacity - kOutputCapacity % 100);
}

TEST(ReserveOutput, GivesWholeUnitsAndFlushesWhenNoneFits)
{
    start();
    // 250 bytes stay free, so only two of the five units of 100 fit, and nothing is flushed for
    // the rest. Those two count as used: 50 bytes remain, no unit fits, and the second call
    // flushes and gives all five.
    put_output(output, std::string(kOutputCapacity - 250, 'a'));
    OutputRoom room = reserve_output(output, 100, 5);
    EXPECT_EQ(room.units, 2u);
    EXPECT_TRUE(writes.empty());
    room = reserve_output(output, 100, 5);
    EXPECT_EQ(room.units, 5u);
    EXPECT_EQ(writes.size(), 1u);
    EXPECT_TRUE(output_holds_only(output, room, 100));
    // A unit larger than the whole buffer can't fit even after a flush, so the answer is zero
    // units.
    EXPECT_EQ(reserve_output(output, kOutputCapacity + 1, 1).units, 0u);
}

TEST(WriteOutputAgain, HandsTheSameBytesOverAgainAndKeepsThem)
{
    // The two extra writes leave "abc" gathered, so "d" joins it and the flush sends "abcd".
    start();
    put_output(output, "abc");
    write_output_again(output, 2);
    put_output(output, "d");
    flush_output(output);
    EXPECT_EQ(writes, (std::vector<std::string>{"abc", "abc", "abcd"}));
}

TEST(OutputFailure, IsKeptAndNothingIsWrittenAfterIt)
{
    start();
    put_output(output, "lost");
    failure = 28;
    flush_output(output);
    EXPECT_TRUE(output_failed(output));
    EXPECT_EQ(output.error, 28);
    // The sink would accept bytes again from here, so only the error kept in the buffer can be
    // what holds the later calls back.
    failure = 0;
    put_output(output, "never");
    write_output_again(output, 3);
    flush_output(output);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(output.error, 28);
}

// Only what has gone to the sink counts: the bytes gathered are written after an error line.
TEST(MidLine, FollowsTheLastByteHandedToTheSink)
{
    start();
    EXPECT_FALSE(output.mid_line);
    put_output(output, "prompt: ");
    EXPECT_FALSE(output.mid_line);
    flush_output(output);
    EXPECT_TRUE(output.mid_line);
    put_output(output, "answer\n");
    flush_output(output);
    EXPECT_FALSE(output.mid_line);
    // The last byte decides, not whether there is a line feed somewhere: this text has one but
    // ends in a space.
    put_output(output, " \n ");
    write_output_again(output, 2);
    EXPECT_TRUE(output.mid_line);
    flush_output(output);  // nothing gathered since: nothing more went out
    EXPECT_TRUE(output.mid_line);
    reset_output(output, record_write);
    EXPECT_FALSE(output.mid_line);
}

TEST(MidLine, FollowsATextLargerThanTheBuffer)
{
    // Both texts are one byte over the capacity and reach the sink without a flush_output call, so
    // mid_line has to follow that path too.
    start();
    put_output(output, std::string(kOutputCapacity, 'x') + "\n");
    EXPECT_FALSE(output.mid_line);
    put_output(output, std::string(kOutputCapacity + 1, 'x'));
    EXPECT_TRUE(output.mid_line);
}

// A failed write may have written part of its bytes: what they end with still counts.
TEST(MidLine, FollowsTheBytesOfAFailedWrite)
{
    // start() leaves mid_line false, so the true below can only come from the write that failed.
    start();
    put_output(output, "message");
    failure = 28;
    flush_output(output);
    EXPECT_TRUE(output.mid_line);
}

}  // namespace
