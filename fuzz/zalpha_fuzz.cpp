// ".zalpha" alpha records: the first two bytes give the picture size, the rest is the file, read
// frame by frame with skips and a rewind.
#include "engine/media/alpha_source_zalpha.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 32, height = 1 + data[1] % 32;
    zk_fuzz::WriteInput("a/clip.zalpha", data + 2, size - 2);
    ZAlphaSource source(width, height);
    if (!source.Open("a/clip.zalpha"))
        return 0;
    unsigned sum = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int frame = 0; frame < 32; ++frame)
        {
            if (frame % 5 == 3 && !source.Skip())
                break;
            const uint8_t* alpha = source.Next();
            if (!alpha)
                break;
            for (int i = 0; i < width * height; ++i)
                sum += alpha[i];
        }
        source.Rewind();
    }
    return sum == 0xFFFFFFFFu; // keeps the reads
}
