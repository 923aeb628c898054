// Flash animation files: images, carried-forward frame entries, looping, played and drawn.
#include "engine/frame/engine_core.h"
#include "engine/media/flash_anim.h"
#include "engine/scene/factory.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The ".xml" name matches the resource "a/flash" set below.
    zk_fuzz::WriteInput("a/flash.xml", data, size);
    zk_fuzz::StartCore();
    std::unique_ptr<zK_Object> object = CreateObject("flashanim", "fuzz_flash");
    auto* flash = dynamic_cast<zK_FlashAnim*>(object.get());
    flash->SetRes("a/flash");
    // A single frame loads the file. Play runs only if the object was attached.
    if (zk_fuzz::AttachAndRun(std::move(object), 1))
    {
        flash->Play("");
        // Twelve frames of 1/30 s each play the frame entries, looping and drawing included.
        zk_fuzz::RunScene(12);
    }
    zk_fuzz::EndCore();
    return 0;
}
