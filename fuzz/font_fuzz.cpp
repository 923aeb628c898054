// Scrambled fonts: the container descrambled, the face opened by FreeType, text measured and
// rasterised at a few sizes.
#include "engine/text/font.h"
#include "engine/text/font_scrambler.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescrambleFont(data, size);
    zk_fuzz::WriteInput("a/font.zkfnt", data, size);
    zK_Font font;
    if (!font.Load("a/font") || !font.HasFace())
        return 0;
    const uint32_t codes[] = {'A', 'g', ' ', 0x4E2D, '\n', 'W'};
    for (int size : {1, 12, 40})
    {
        if (!font.SetPixelSize(size))
            continue;
        font.MeasureText(codes, sizeof codes / sizeof codes[0], false);
        zK_TextImage image;
        font.RasterizeText("Aglow quartz\nvexing W", size, 60, size % 3, image);
    }
    return 0;
}
