// The player's settings file, read over the configuration's defaults and written back.
#include "fuzz/fuzz_support.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("user/settings.xml", data, size);
    nG_Config config;
    nG_Settings settings(config);
    settings.Load();
    settings.ToXml();
    return 0;
}
