// Entry point: the platform starts, the game's pre-start configuration runs, and the platform's
// loop drives the engine through five callbacks until the player quits.
#include "engine/frame/zekron.h"
#include "game/check/author_tools.h"
#include "game/flow/game_main.h"
#include "vxcore/platform.h"

using namespace VX40;

namespace {
bool OnInit(const char* commandLine)
{
    (void)commandLine;
    return GameStartup();
}

bool OnEvent(const TEvent& event)
{
    return FrameEventCallback(event);
}

void OnDraw()
{
    FrameDrawCallback();
}

void OnUpdate(float seconds)
{
    FrameUpdateCallback(seconds);
}

void OnShutdown()
{
    GameShutdown();
}
} // namespace

int main(int argc, char** argv)
{
    // The authors' tools read data and print; they never open a window.
    int toolExit = 0;
    if (RunAuthorTool(argc, argv, toolExit))
        return toolExit;
    if (!vxVXInit(argc, argv))
        return 2;
    GamePreStart();
    TPlatform::GetInstance()->SetConfig(TPlatform::kPublisherName, "Corvane");
    TPlatform::GetInstance()->SetConfig(TPlatform::kGameName, "Wendmire");
    return BrisennExec(nullptr, nullptr, "", 1, OnInit, OnEvent, OnDraw, OnUpdate, OnShutdown, false);
}
