// Strategy guide files: the input is read as a guide, then laid out by a guide object that is
// shown and paged for a few frames.
#include "engine/frame/mediator.h"
#include "fuzz/fuzz_support.h"
#include "game/screens/guide_file.h"
#include "game/screens/strategy_guide.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("guide.xml", data, size);
    ReadGuideFile("guide.xml");
    zk_fuzz::StartCore();
    {
        auto guide = std::make_unique<nG_StrategyGuide>();
        guide->SetRes("guide");
        zk_fuzz::AttachAndRun(std::move(guide), 3);
    }
    zk_fuzz::EndCore();
    return 0;
}
