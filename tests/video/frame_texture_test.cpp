// The texture a video writes its frames into: the opacity the writer declares, and the transparent
// padding of odd sizes that no declaration may hide.
#include "engine/platform/generated_texture_vx4.h"
#include "vxcore/texture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(FrameTexture, DeclaredOpacityHoldsUnlessEvenRoundingAddedTransparentPadding)
{
    struct Case
    {
        int width, height;
        zK_GeneratedTexture::Opacity opacity;
        bool opaque;
    };
    const Case cases[] = {
        {4, 2, zK_GeneratedTexture::kOpacityOpaque, true},
        {4, 2, zK_GeneratedTexture::kOpacityTranslucent, false}, // a frame with an alpha companion
        {4, 2, zK_GeneratedTexture::kOpacityUnknown, true},
        {3, 2, zK_GeneratedTexture::kOpacityOpaque, false}, // a fourth, transparent column
        {4, 3, zK_GeneratedTexture::kOpacityOpaque, false}, // a third, transparent row
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " declared " << int(c.opacity));
        zK_GeneratedTexture_Vx4 texture;
        texture.CreateFromPixels(nullptr, c.width, c.height, zK_GeneratedTexture::kRawPixels);
        uint8_t* pixels = nullptr;
        int pitch = 0;
        ASSERT_TRUE(texture.LockPixels(pixels, pitch));
        for (int y = 0; y < c.height; ++y)
            std::memset(pixels + size_t(y) * size_t(pitch) * 4, 0xFF, size_t(c.width) * 4);
        texture.UnlockPixels(c.opacity);
        ASSERT_TRUE(texture.GetPlatformTexture(0));
        EXPECT_EQ(texture.GetPlatformTexture(0)->IsOpaque(), c.opaque);
    }
}

} // namespace
