// Module files: the object tree of every kind, the triggers and the module's code, then a few
// frames of the scene they make and a call of each trigger.
#include "engine/frame/engine_core.h"
#include "engine/scene/module.h"
#include "engine/scene/object.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "fuzz/fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("a/mod.xml", data, size);
    zk_fuzz::StartCore();
    Module module = LoadModule("a/mod");
    std::vector<std::string> names;
    for (const auto& trigger : module.triggers)
        names.push_back(trigger->name);
    ApplyModule(module);
    zk_fuzz::RunScene(3);
    for (const std::string& name : names)
        GetCore().triggers().RunCall("fuzz", name + "(1,~2,x)");
    zk_fuzz::RunScene(2);
    zk_fuzz::EndCore();
    return 0;
}
