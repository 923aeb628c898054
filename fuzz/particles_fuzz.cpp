// Particle files: emitter ("rusk") and scripted ("complex") effects, loaded, run and drawn.
#include "engine/frame/engine_core.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("a/fx.xml", data, size);
    zk_fuzz::StartCore();
    // "partsys" is the kind that reads both emitter and scripted effect files.
    std::unique_ptr<zK_Object> object = CreateObject("partsys", "fuzz_fx");
    // The input was written as "a/fx.xml"; the resource is named without the extension.
    object->SetRes("a/fx");
    // Twenty frames let the emitters spawn, move and draw particles.
    zk_fuzz::AttachAndRun(std::move(object), 20);
    zk_fuzz::EndCore();
    return 0;
}
