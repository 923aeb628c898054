// The game configuration, with the string tables it lists.
#include "engine/text/string_table.h"
#include "fuzz/fuzz_support.h"
#include "game/persistence/config.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    CreateStringTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("assets/config.xml", data, size);
    nG_Config config;
    config.Load();
    return 0;
}
