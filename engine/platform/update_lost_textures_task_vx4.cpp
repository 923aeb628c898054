#include "engine/platform/update_lost_textures_task_vx4.h"

#include "engine/frame/zekron.h"

bool zK_UpdateLostTexturesTask_Vx4::DoTask()
{
    // The platform keeps this task for its whole life, which may outlast the engine: reach the
    // engine through its published pointer rather than holding one.
    if (Zekron* engine = GetZekron())
        engine->AddLostTextureNotice(0);
    return true;
}
