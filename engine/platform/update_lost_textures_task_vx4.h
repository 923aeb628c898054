// The platform's texture-refresh listener: tells the engine that textures were lost.
#pragma once

#include "vxcore/task.h"

class zK_UpdateLostTexturesTask_Vx4 : public VX40::TTask
{
public:
    // Appends the notice 0 to the running engine's lost-texture list (nothing when none runs);
    // the next tick restores what was lost.
    bool DoTask() override;
};
