// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/blocktext.h"
#include "glyph/write/outputsink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quorvel::writers {
namespace {

// Text of a writer's kinds of piece: short lines written in room, appends
// of a few chars, one longer than a block, and a line longer than a block
// written in room.
std::string madeInto(BlockText& text)
{
    std::string expected;
    const auto line = [&](std::size_t length, char c) {
        char* p = text.room(length + 40);
        std::memset(p, c, length + 40); // room past the line's end, written over after
        text.wrote(p + length);
        expected.append(length, c);
    };
    for (int i = 0; i < 3000; ++i)
        line(static_cast<std::size_t>(17 + i % 230), static_cast<char>('a' + i % 26));
    text.append("};\n");
    expected += "};\n";
    const std::string big(OutputSink::kBlock * 2 + 99, 'x');
    text.append(big);
    expected += big;
    line(OutputSink::kBlock * 3 + 5, 'L');
    line(3, 'e');
    return expected;
}

TEST(BlockText, HandsTheTextOnInWholeBlocksAfterWhatTheSinkHeld)
{
    std::vector<std::string> blocks;
    OutputSink sink([&](std::string_view bytes, std::string&) {
        blocks.emplace_back(bytes);
        return true;
    });
    sink.buffer() = "held";
    BlockText text(sink);
    const std::string expected = "held" + madeInto(text);
    ASSERT_TRUE(text.finish());

    std::string all;
    for (const std::string& b : blocks)
        all += b;
    EXPECT_EQ(all, expected);
    ASSERT_GE(blocks.size(), 4u);
    // Every write but the last is of whole blocks, so each starts at a block's offset.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].size() % OutputSink::kBlock, 0u) << "write " << i;
    EXPECT_TRUE(sink.buffer().empty());
}

TEST(BlockText, CollectsTheTextInASinkWithoutWrites)
{
    OutputSink sink;
    BlockText text(sink);
    const std::string expected = madeInto(text);
    ASSERT_TRUE(text.finish());
    EXPECT_EQ(sink.collected(), expected);
}

TEST(BlockText, StopsHandingOnOnceAWriteFails)
{
    int writes = 0;
    OutputSink sink([&](std::string_view, std::string& error) {
        if (++writes < 2)
            return true;
        error = "disk full";
        return false;
    });
    BlockText text(sink);
    madeInto(text);
    EXPECT_TRUE(text.failed());
    EXPECT_FALSE(text.finish());
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(sink.error(), "disk full");
}

} // namespace
} // namespace quorvel::writers
