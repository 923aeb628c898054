// Frame-rate figures of the running engine, for scripts.
#pragma once

// 1 / duration of the last frame; 0 before the engine runs.
float GetFPS();
