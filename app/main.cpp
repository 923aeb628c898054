// Entry point: wires the platform library's loop to a black screen until the engine's frame driver
// takes over.
#include "vxcore/platform.h"
#include "vxcore/renderer.h"

using namespace VX40;

namespace {
bool OnInit(const char* commandLine)
{
    (void)commandLine;
    return TPlatform::GetInstance()->SetDisplay(1024, 768, false);
}

bool OnEvent(const TEvent& event)
{
    if (event.type == TEvent::kQuit)
        TPlatform::GetInstance()->Exit(0);
    return true;
}

void OnDraw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginDraw())
        return;
    renderer->Begin2d();
    int width = 0, height = 0;
    bool fullscreen = false;
    TPlatform::GetInstance()->GetDisplay(width, height, fullscreen);
    renderer->FillRect(TRect{0, 0, width, height}, TColor32(0xFF000000u));
    renderer->End2d();
    renderer->EndDraw(true);
}

void OnUpdate(float seconds)
{
    (void)seconds;
}

void OnShutdown()
{
}
} // namespace

int main(int argc, char** argv)
{
    if (!vxVXInit(argc, argv))
        return 2;
    TPlatform::GetInstance()->SetConfig(TPlatform::kPublisherName, "Corvane");
    TPlatform::GetInstance()->SetConfig(TPlatform::kGameName, "Wendmire");
    return BrisennExec(nullptr, nullptr, "", 1, OnInit, OnEvent, OnDraw, OnUpdate, OnShutdown, false);
}
