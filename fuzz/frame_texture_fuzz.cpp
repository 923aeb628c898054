// Frame atlases: the frame list, then every frame's rectangle, page coordinates and hit test.
#include "engine/render/draw_params.h"
#include "engine/render/frame_texture.h"
#include "engine/render/resource_cache.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("a/fuzz_atlas.xml", data, size);
    std::shared_ptr<zK_FrameTexture> atlas = GetFrameTexture("a/fuzz_atlas");
    if (!atlas)
        return 0;
    const int frames = int(atlas->Frames().size());
    // Starts at -1 and runs to frames inclusive, so an index below and one past the list are tried
    // too. The loop is capped at 64 for long lists.
    for (int frame = -1; frame <= frames && frame < 64; ++frame)
    {
        zK_DrawParams params;
        params.frame = frame;
        atlas->GetRect(frame);
        atlas->GetUV(params);
        // The points run from negative through inside a small frame to far outside, with y half of
        // x, e.g. (2.5, 1.25).
        for (float x : {-1.0f, 0.0f, 2.5f, 7.0f, 1e9f})
            atlas->HitTest(x, x * 0.5f, params);
    }
    return 0;
}
