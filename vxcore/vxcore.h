// The platform library in one include.
#pragma once

#include "vxcore/file.h"
#include "vxcore/log.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"
#include "vxcore/sound.h"
#include "vxcore/system.h"
#include "vxcore/task.h"
#include "vxcore/texture.h"
#include "vxcore/types.h"
