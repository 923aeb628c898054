// Animation files: the named animations over an atlas, each played for a few frames.
#include "engine/frame/engine_core.h"
#include "engine/media/anim_sprite.h"
#include "engine/scene/factory.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The resource set below has no extension, so the input is written with ".xml" under the
    // folder "a" that Init made.
    zk_fuzz::WriteInput("a/anim.xml", data, size);
    zk_fuzz::StartCore();
    std::unique_ptr<zK_Object> object = CreateObject("anim", "fuzz_anim");
    auto* anim = dynamic_cast<zK_AnimSprite*>(object.get());
    anim->SetRes("a/anim");
    // One frame loads the animations. Returns null when attaching fails, and then nothing is
    // played.
    if (zk_fuzz::AttachAndRun(std::move(object), 1))
    {
        // Copies the list and plays at most 8 animations, so the cost of an input stays bounded.
        const std::vector<zK_AnimSprite::Animation> animations = anim->Animations();
        for (size_t i = 0; i < animations.size() && i < 8; ++i)
        {
            anim->Play(animations[i].name, "");
            anim->GetFrameCount("");
            anim->GetDuration(animations[i].name);
            // Four frames for each animation, so frames advance and the animation may end.
            zk_fuzz::RunScene(4);
        }
    }
    zk_fuzz::EndCore();
    return 0;
}
