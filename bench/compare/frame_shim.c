/* Preloaded into any SDL2 + OpenGL program: times every finished frame the same way whatever the
 * program is. Each SDL_GL_SwapWindow first waits for GL to finish, then presents; the clock is read
 * after the present returns. Every program measured here presents through SDL (SDL resolves
 * glXSwapBuffers / eglSwapBuffers through its own handle, so wrapping SDL's entry is the one place
 * that sees every frame).
 *
 * Environment:
 *   CMP_OUT        file to write: "first_frame_ms X" then one line per frame: its wall time and the
 *                  CPU time all the process's threads (the rasteriser's included) spent on it, in ms
 *   CMP_FRAMES     frames to time after the warm-up; the process exits right after (default 300)
 *   CMP_WARMUP     frames not timed (default 30)
 *   CMP_LAUNCH_NS  CLOCK_MONOTONIC of the launch, set by the runner; start-to-first-frame is
 *                  measured from it (from the shim's load when absent)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void (*SwapFn)(SDL_Window*);
typedef void* (*GetProcFn)(const char*);
typedef void (*FinishFn)(void);

static double g_start_ms;
static double g_last_ms, g_last_cpu_ms;
static long g_frame;
static long g_warmup = 30, g_frames = 300;
static double* g_times;
static double* g_cpu_times;
static double g_first_ms = -1.0;

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* On a shared machine a frame's CPU time is steadier than its wall time: waiting for a core that
 * another process holds is not counted. */
static double cpu_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static long env_long(const char* name, long fallback)
{
    const char* v = getenv(name);
    return v && *v ? atol(v) : fallback;
}

__attribute__((constructor)) static void shim_load(void)
{
    const char* launch = getenv("CMP_LAUNCH_NS");
    g_start_ms = launch && *launch ? (double)atoll(launch) / 1e6 : now_ms();
    g_warmup = env_long("CMP_WARMUP", 30);
    g_frames = env_long("CMP_FRAMES", 300);
    if (g_frames < 1)
        g_frames = 1;
    g_times = calloc((size_t)g_frames, sizeof *g_times);
    g_cpu_times = calloc((size_t)g_frames, sizeof *g_cpu_times);
}

static void write_and_exit(void)
{
    const char* path = getenv("CMP_OUT");
    FILE* f = path ? fopen(path, "w") : stderr;
    if (f)
    {
        fprintf(f, "first_frame_ms %.3f\n", g_first_ms);
        for (long i = 0; i < g_frames; ++i)
            fprintf(f, "%.4f %.4f\n", g_times[i], g_cpu_times[i]);
        if (f != stderr)
            fclose(f);
    }
    /* Leave without running the program's own shutdown: both programs stop the same way. */
    _exit(0);
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static SwapFn real_swap;
    static FinishFn finish;
    if (!real_swap)
    {
        real_swap = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        GetProcFn get_proc = (GetProcFn)dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress");
        if (get_proc)
            finish = (FinishFn)get_proc("glFinish");
    }
    if (finish)
        finish();
    if (real_swap)
        real_swap(window);
    const double t = now_ms(), cpu = cpu_ms();
    if (g_frame == 0)
        g_first_ms = t - g_start_ms;
    else if (g_frame > g_warmup && g_frame - g_warmup - 1 < g_frames)
    {
        g_times[g_frame - g_warmup - 1] = t - g_last_ms;
        g_cpu_times[g_frame - g_warmup - 1] = cpu - g_last_cpu_ms;
    }
    g_last_ms = t;
    g_last_cpu_ms = cpu;
    ++g_frame;
    if (g_frame - g_warmup - 1 >= g_frames)
        write_and_exit();
}
