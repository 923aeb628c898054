// Alpha companions that are damaged from the first byte, or whose records follow the coded frame
// rather than the picture, and Theora headers that claim pictures far beyond any cut-scene.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/theora_stream.h"
#include "engine/media/video.h"
#include "engine/scene/factory.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vfix;

class AlphaCompanion : public ::testing::Test
{
protected:
    void SetUp() override { RegisterEngineKinds(); }
    void TearDown() override { DestroyCore(); }

    static std::unique_ptr<zK_Video> Open(const std::string& res) { return OpenVideo(res); }
};

uint32_t OggCrc(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char byte : page)
    {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

TEST_F(AlphaCompanion, AnUnreadableZAlphaPlaysTheVideoOpaqueAndSaysSoOnce)
{
    MakeClip("clip.ogg", Clip());
    const std::string garbage(5000, '\x37'); // a count far beyond the file: no first record
    const std::string notZlib = std::string("\x10\x00\x00\x00", 4) + std::string(16, '\x55');
    for (const std::string& bytes : {garbage, notZlib})
    {
        WriteText("clip.zalpha", bytes);
        Messages messages;
        auto video = Open("clip");
        ASSERT_TRUE(video->IsOpen());
        ASSERT_NE(video->GetTextureRef(), nullptr) << "the first frame is shown";
        EXPECT_EQ(TexturePixel(*video, 8, 8).a, 255);
        EXPECT_EQ(PlayOut(*video), 19) << "the video plays to its end, not zero frames";
        EXPECT_EQ(messages.texts, (std::vector<std::string>{"Error: video vid could not use alpha file "
                                                            "\"clip.zalpha\"; it plays opaque!"}));
    }
}

TEST_F(AlphaCompanion, RecordsSizedToTheCodedFrameOrToThePictureBothApply)
{
    // 60 x 44 is coded as a 64 x 48 frame; the picture's place in it comes from the header.
    Clip clip;
    clip.width = 60;
    clip.height = 44;
    clip.frames = 3;
    MakeClip("odd.ogg", clip);
    TheoraStream stream;
    ASSERT_TRUE(stream.Open("odd.ogg"));
    ASSERT_EQ(stream.FrameWidth(), 64);
    ASSERT_EQ(stream.FrameHeight(), 48);
    const int px = stream.PictureX(), py = stream.PictureY();

    // Alpha by position in the picture: 3 x + y + 10, distinct for each probed pixel.
    const auto pictureAlpha = [](int x, int y) { return uint8_t(3 * x + y + 10); };
    struct Case
    {
        const char* what;
        int width, height;
        std::function<uint8_t(int, int, int)> alpha;
    };
    const Case cases[] = {
        {"frame-sized", 64, 48,
         [&](int, int x, int y) {
             const int u = x - px, v = y - py;
             return u >= 0 && v >= 0 && u < 60 && v < 44 ? pictureAlpha(u, v) : uint8_t(0);
         }},
        {"picture-sized", 60, 44, [&](int, int x, int y) { return pictureAlpha(x, y); }},
    };
    for (const Case& c : cases)
    {
        MakeZAlpha("odd.zalpha", c.width, c.height, 3, c.alpha);
        Messages messages;
        auto video = Open("odd");
        ASSERT_TRUE(video->IsOpen()) << c.what;
        EXPECT_TRUE(messages.texts.empty())
            << c.what << ": " << (messages.texts.empty() ? "" : messages.texts[0]);
        for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {59, 0}, {0, 43}, {31, 20}, {59, 43}})
            EXPECT_EQ(TexturePixel(*video, x, y).a, pictureAlpha(x, y)) << c.what << " at " << x << "," << y;
        EXPECT_EQ(PlayOut(*video), 2) << c.what << ": every record was taken";
    }
}

TEST_F(AlphaCompanion, AHeaderClaimingAHugeFrameIsRefusedBeforeDecoding)
{
    MakeClip("huge.ogg", Clip());
    std::string bytes = ReadFile("huge.ogg");
    // The first page holds only the identification header: rewrite its frame and picture sizes
    // (16-bit macroblock counts, then 24-bit picture sides) to 16384 x 16384, and its checksum.
    ASSERT_EQ(bytes.compare(0, 4, "OggS"), 0);
    const size_t segments = uint8_t(bytes[26]);
    size_t length = 0;
    for (size_t i = 0; i < segments; ++i)
        length += uint8_t(bytes[27 + i]);
    const size_t body = 27 + segments;
    ASSERT_EQ(bytes.compare(body, 7, "\x80theora"), 0);
    const char mbs[2] = {0x04, 0x00}, side[3] = {0x00, 0x40, 0x00};
    bytes.replace(body + 10, 2, mbs, 2);
    bytes.replace(body + 12, 2, mbs, 2);
    bytes.replace(body + 14, 3, side, 3);
    bytes.replace(body + 17, 3, side, 3);
    std::string page = bytes.substr(0, body + length);
    page.replace(22, 4, std::string(4, '\0'));
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = char(crc >> (8 * i));
    WriteText("huge.ogg", bytes);

    TheoraStream stream;
    EXPECT_FALSE(stream.Open("huge.ogg"));
    EXPECT_NE(stream.Problem().find("16384x16384"), std::string::npos) << stream.Problem();

    Messages messages;
    auto video = Open("huge");
    EXPECT_FALSE(video->IsOpen());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("\"huge.ogg\""), std::string::npos) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("16384x16384"), std::string::npos) << messages.texts[0];
}

} // namespace
