// Trigger calls: the call parser ("name(params)", "*code") and the publishing of the parameters
// ("~expression" values evaluated in Lua), queued and run at once.
#include "engine/frame/engine_core.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::StartCore();
    TriggerManager& triggers = GetCore().triggers();
    // Reads every published parameter, and calls back in once so nested publishing runs too.
    // (Summing lengths, not joining the texts: a call with thousands of parameters would spend
    // its time copying an ever longer string.)
    triggers.AddTrigger(std::make_unique<zK_Trigger>(
        "t",
        "local n = 0 for k, v in pairs(zk_params) do n = n + #tostring(k) + #tostring(v) end "
        "if zk_params.param_0 ~= 'n' then TrgExecute('u(n,' .. tostring(zk_params.param_1) .. ')') end"));
    triggers.AddTrigger(std::make_unique<zK_Trigger>("u", "local x = zk_params.param_0"));
    const std::string call = zk_fuzz::AsText(data, size);
    triggers.QueueCall("fuzz", call);
    triggers.RunQueued();
    triggers.RunCall("fuzz", call);
    zk_fuzz::EndCore();
    return 0;
}
