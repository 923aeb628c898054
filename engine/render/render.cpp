/*
 * Holds the renderer's shared parts: publishing it as the engine's one instance, the clip stack,
 * and a two-pass blur built only from the abstract render-target and draw calls. Begin2d empties
 * the clip stack. GetClip folds every pushed rectangle into the screen rectangle, so the effective
 * clip can only shrink as rectangles are pushed.
 */
#include "engine/render/render.h"

#include "engine/render/texture.h"

#include <algorithm>

namespace {
zK_Render* g_renderer = nullptr;

zK_Rect Intersect(const zK_Rect& a, const zK_Rect& b)
{
    zK_Rect r;
    r.x = std::max(a.x, b.x);
    r.y = std::max(a.y, b.y);
    // Sizes clamp at 0, so disjoint rectangles give an empty clip instead of a negative one.
    r.width = std::max(0.0f, std::min(a.x + a.width, b.x + b.width) - r.x);
    r.height = std::max(0.0f, std::min(a.y + a.height, b.y + b.height) - r.y);
    return r;
}
} // namespace

zK_Render* GetRenderer()
{
    return g_renderer;
}

void zK_Render::Init(float width, float height)
{
    screenWidth_ = width;
    screenHeight_ = height;
    g_renderer = this;
}

void zK_Render::Unpublish()
{
    if (g_renderer == this)
        g_renderer = nullptr;
}

void zK_Render::Begin2d()
{
    clipStack_.clear();
}

bool zK_Render::PushClip(const zK_Rect& rect)
{
    // A zero-width or zero-height rectangle is not pushed; the false result tells the caller there
    // is nothing to pop.
    if (rect.width == 0 || rect.height == 0)
        return false;
    clipStack_.push_back(rect);
    return true;
}

void zK_Render::PopClip()
{
    if (!clipStack_.empty())
        clipStack_.pop_back();
}

zK_Rect zK_Render::GetClip() const
{
    zK_Rect clip{0, 0, screenWidth_, screenHeight_};
    for (const zK_Rect& rect : clipStack_)
        clip = Intersect(clip, rect);
    return clip;
}

std::shared_ptr<zK_Texture> zK_Render::MakeBlurredTexture(const std::shared_ptr<zK_Texture>& texture,
                                                          float width, float height, float radius)
{
    if (!texture)
        return nullptr;
    float w = width != 0 ? width : texture->Width();
    // An odd width is raised by one: 101 becomes 102, and the centre cx becomes the whole number
    // 51.
    if (int(w) % 2 != 0)
        w += 1;
    const float h = height != 0 ? height : texture->Height();
    const float cx = w / 2, cy = h / 2, r = radius;

    // Pass 1: the source scaled to fill the target.
    BeginRenderTarget(w, h);
    zK_DrawParams params;
    // The scale factors stretch the source to the target size; a 50-wide texture drawn into a
    // 102-wide target scales by 2.04.
    params.matrix = zK_DrawParams::BuildMatrix(cx, cy, 0, w / texture->Width(), h / texture->Height());
    DrawTexture(texture, params);
    std::shared_ptr<zK_Texture> scaled = EndRenderTarget();

    // Pass 2: the scaled copy over itself, shifted diagonally and then straight by the radius.
    struct Tap
    {
        float x, y, alpha;
    };
    const Tap taps[] = {
        {cx, cy, 1.0f},         {cx - r, cy - r, 0.2f}, {cx + r, cy - r, 0.2f},
        {cx - r, cy + r, 0.2f}, {cx + r, cy + r, 0.2f}, {cx - r, cy, 0.1f},
        {cx + r, cy, 0.1f},     {cx, cy - r, 0.1f},     {cx, cy + r, 0.1f},
    };
    BeginRenderTarget(w, h);
    for (const Tap& tap : taps)
    {
        zK_DrawParams tapParams;
        tapParams.alpha = tap.alpha;
        tapParams.matrix = zK_DrawParams::BuildMatrix(tap.x, tap.y, 0, 1, 1);
        DrawTexture(scaled, tapParams);
    }
    return EndRenderTarget();
}
