// The scrambled font container and the zkfnt tool that makes it.
#include "engine/text/font_scrambler.h"
#include "text_fixture.h"

#include <gtest/gtest.h>

using namespace textfix;

// The size checks in the other scrambler tests assume 35-byte blocks, which is this key length.
// Every key byte must be printable ASCII, from space (32) to tilde (126).
TEST(FontScrambler, KeyIsThirtyFivePrintableCharacters)
{
    const std::string key = FontKey();
    ASSERT_EQ(key.size(), 35u);
    for (char c : key)
        EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
}

TEST(FontScrambler, RoundTripKeepsEveryByteWhateverTheFinalBlock)
{
    // 35 bytes per block: empty, short first block, exact blocks, blocks plus a short tail.
    for (size_t size : {0u, 1u, 34u, 35u, 36u, 70u, 71u, 1000u})
    {
        // The cast keeps i * 37 + 11 modulo 256, so the bytes vary and are rarely zero: i = 0
        // gives 11, i = 1 gives 48, i = 7 gives 270, stored as 14.
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = uint8_t(i * 37 + 11);
        const std::vector<uint8_t> scrambled = ScrambleFont(data.data(), data.size());
        // Only complete blocks get a filler, so 34 stays 34, 35 becomes 36, 70 becomes 72, 71
        // becomes 73 and 1000 becomes 1028.
        EXPECT_EQ(scrambled.size(), size + size / 35) << size; // one filler per complete block
        // The check that scrambling changes the bytes is made only when a complete first block
        // exists; shorter inputs are checked by the round trip alone.
        if (size >= 35)
        {
            EXPECT_NE(std::vector<uint8_t>(scrambled.begin(), scrambled.begin() + 35),
                      std::vector<uint8_t>(data.begin(), data.begin() + 35));
        }
        EXPECT_EQ(DescrambleFont(scrambled.data(), scrambled.size()), data) << size;
    }
}

TEST(FontScrambler, FillerBytesAreDroppedUnread)
{
    std::vector<uint8_t> data(80, 0x41);
    std::vector<uint8_t> scrambled = ScrambleFont(data.data(), data.size());
    // With 80 bytes the layout is block 0..34, filler 35, block 36..70, filler 71, tail 72..81.
    // Flipping both fillers must leave the descrambled output unchanged.
    scrambled[35] ^= 0xFF; // the filler of the first block
    scrambled[71] ^= 0xFF; // and of the second
    EXPECT_EQ(DescrambleFont(scrambled.data(), scrambled.size()), data);
}

TEST(FontScrambler, AnotherKeyGivesOtherBytes)
{
    std::vector<uint8_t> data(100, 0x20);
    const std::vector<uint8_t> scrambled = ScrambleFont(data.data(), data.size());
    // A key of the same length but different characters must not give back the input, so the key
    // reaches every block.
    const std::string other(35, 'x');
    EXPECT_NE(DescrambleFont(scrambled.data(), scrambled.size(), other), data);
}

TEST(ZkfntTool, ScrambleThenUnscrambleGivesTheOriginalFont)
{
    // Paths are single-quoted because RunTool passes the whole string to the shell. The file
    // written by the tool follows the same size formula as ScrambleFont.
    ASSERT_EQ(RunTool(std::string("scramble '") + ZK_PLAIN_FONT + "' round.zkfnt"), 0);
    ASSERT_EQ(RunTool("unscramble round.zkfnt round.ttf"), 0);
    const std::vector<uint8_t> original = ReadBytes(ZK_PLAIN_FONT);
    const std::vector<uint8_t> scrambled = ReadBytes("round.zkfnt");
    EXPECT_EQ(scrambled.size(), original.size() + original.size() / 35);
    EXPECT_EQ(ReadBytes("round.ttf"), original);
}

TEST(ZkfntTool, CommittedDemoFontMatchesTheBuildKey)
{
    // The committed demo font must descramble to the plain font, so it has to be scrambled with
    // the key the tool is built with.
    ASSERT_EQ(RunTool(std::string("unscramble '") + ZK_DEMO_FONT + ".zkfnt' demo.ttf"), 0);
    EXPECT_EQ(ReadBytes("demo.ttf"), ReadBytes(ZK_PLAIN_FONT));
}

TEST(ZkfntTool, HelpAndBadInput)
{
    WriteText("garbage.ttf", "this is not a font at all");
    WriteText("empty.ttf", "");
    std::vector<uint8_t> truncated = ReadBytes(std::string(ZK_DEMO_FONT) + ".zkfnt");
    // Forty scrambled bytes are one block, its filler and a 4-byte tail, so at most 39 bytes come
    // back, far too few for a font.
    truncated.resize(40);
    WriteBytes("truncated.zkfnt", truncated);
    struct Case
    {
        const char* arguments;
        int code;
        const char* message; // in what it printed
    };
    // Help exits 0, wrong usage exits 2, and unreadable, empty or invalid files exit 1; each
    // message is searched for as a substring.
    const Case cases[] = {
        {"--help", 0, "unscramble  recovers the original font"},
        {"", 2, "usage: zkfnt"},
        {"scramble only-one-file", 2, "usage: zkfnt"},
        {"mangle a b", 2, "unknown command 'mangle'"},
        {"scramble missing.ttf out.zkfnt", 1, "cannot read 'missing.ttf'"},
        {"scramble empty.ttf out.zkfnt", 1, "'empty.ttf' is empty"},
        {"scramble garbage.ttf out.zkfnt", 1, "'garbage.ttf' is not a TrueType or OpenType font"},
        {"unscramble garbage.ttf out.ttf", 1, "does not unscramble into a font"},
        {"unscramble truncated.zkfnt out.ttf", 1, "does not unscramble into a font"},
        {"scramble fonts/sans.zkfnt twice.zkfnt", 1, "is not a TrueType"}, // already scrambled
    };
    for (const Case& c : cases)
    {
        std::string output;
        EXPECT_EQ(RunTool(c.arguments, &output), c.code) << c.arguments;
        // RunTool sends stdout and stderr to the same file, so the message may come from either
        // stream.
        EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << ": " << output;
    }
    std::string errors;
    // The input reads and checks fine here; only writing into a folder that does not exist fails,
    // and that also gives exit code 1.
    ASSERT_EQ(RunTool(std::string("scramble '") + ZK_PLAIN_FONT + "' no-such-folder/out.zkfnt", &errors), 1);
    EXPECT_NE(errors.find("cannot write 'no-such-folder/out.zkfnt'"), std::string::npos) << errors;
}
