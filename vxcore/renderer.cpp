// The renderer: a few small shaders, the window's framebuffer or an off-screen back buffer, and a
// CPU-side batch that merges consecutive draws with the same state into one GL draw call.
#include "vxcore/renderer.h"

#include "vxcore/fill_choices.h"
#include "vxcore/gl_state.h"
#include "vxcore/gl_texture.h"
#include "vxcore/internal.h"
#include "vxcore/log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <epoxy/gl.h>
#include <map>
#include <vector>

namespace VX40 {
namespace {

using internal::FillChosen;

// Quads are drawn through a static index buffer of 16-bit indices, which bounds a batch.
constexpr int kMaxBatchVertices = 65536;
constexpr int kMaxBatchQuads = kMaxBatchVertices / 4;
// Batches at least this big are handed to the rasteriser as soon as they are drawn.
constexpr int kEarlyRasterVertices = 16384;

struct GpuVertex
{
    float x, y;
    uint32_t color; // R,G,B,A bytes in memory: the order GL reads without swizzling
    float u, v;
};
static_assert(sizeof(GpuVertex) == 20, "vertex layout is shared with the shader");

enum Primitive : uint8_t
{
    kPrimQuads,
    kPrimTriangles,
    kPrimLines,
};

// Blend value meaning "blending disabled": opaque pixels drawn over anything.
constexpr uint8_t kBlendOff = 0xFF;
// Added to a blend value when the texture holds colour already scaled by its alpha, as a render
// target does once translucent pixels have been blended into it.
constexpr uint8_t kBlendSourcePremultiplied = 0x40;

// What must be equal for two draws to share one GL draw call (clip, viewport and target changes
// flush the batch where they happen instead).
struct BatchKey
{
    const void* texture = nullptr; // the texture, or the shared page it is drawn from
    uint8_t blend = 0;
    uint8_t sampler = 0;
    uint8_t primitive = kPrimQuads;

    bool operator==(const BatchKey& o) const
    {
        return texture == o.texture && blend == o.blend && sampler == o.sampler && primitive == o.primitive;
    }
};

// A surface being drawn: the window, the back buffer or a render target, with its own viewport
// and clip. Surface rows count from the top; GL rows of a framebuffer object do too (our
// convention, which keeps textures and targets the right way up), the window's from the bottom.
struct Surface
{
    GLuint framebuffer = 0;
    bool bottomUp = false; // the window's own framebuffer: GL row 0 is the bottom row
    int width = 0, height = 0;
    int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    bool clipSet = false;
    TRect clip;

    // The GL row of the surface rows [top, top + rows).
    int GlRow(int top, int rows) const { return bottomUp ? height - top - rows : top; }

    void Reset(GLuint fb, int w, int h)
    {
        framebuffer = fb;
        bottomUp = false;
        width = w;
        height = h;
        viewX = viewY = 0;
        viewWidth = w;
        viewHeight = h;
        clipSet = false;
    }
};

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
// Pixels to NDC: xy scale, zw offset (the y scale is negative for the window, whose GL row 0
// is its bottom row).
uniform vec4 uToNdc;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(aPosition * uToNdc.xy + uToNdc.zw, 0.0, 1.0);
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
// 1 for blend modes whose GL factors need the colour already scaled by alpha.
uniform float uPremultiply;
// 1 when the texture's colour is already scaled by its own alpha: only the vertex alpha is left.
uniform float uSourcePremultiplied;
out vec4 outColor;
void main()
{
    vec4 c = texture(uTexture, vTexCoord) * vColor;
    c.rgb *= mix(1.0, mix(c.a, vColor.a, uSourcePremultiplied), uPremultiply);
    outColor = c;
}
)";

// The common case: straight colour blended by GL's own factors, no per-pixel alpha work.
const char* const kPlainFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 outColor;
void main()
{
    outColor = texture(uTexture, vTexCoord) * vColor;
}
)";

// The plain case when every vertex is opaque white: the texel as it is. A shader that only
// samples is one the software rasteriser runs on packed bytes, several times faster.
const char* const kTextureFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 outColor;
void main()
{
    outColor = texture(uTexture, vTexCoord);
}
)";

uint8_t NormalizeBlend(int mode)
{
    switch (mode)
    {
    case kBlendMultiply:
    case kBlendAdditive:
    case kBlendSubtractive:
    case kBlendScreen:
    case kBlendTarget:
        return uint8_t(mode);
    default:
        return kBlendNormal;
    }
}

// 0xAARRGGBB to a word whose little-endian bytes are R, G, B, A.
inline uint32_t ToRgbaBytes(uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

bool UvInside(const TVertex* v, int count)
{
    for (int i = 0; i < count; ++i)
        if (!(v[i].u >= 0.0f && v[i].u <= 1.0f && v[i].v >= 0.0f && v[i].v <= 1.0f))
            return false;
    return true;
}

bool AllAlpha255(const TVertex* v, int count)
{
    for (int i = 0; i < count; ++i)
        if ((v[i].color >> 24) != 0xFFu)
            return false;
    return true;
}

// A quad (TL, TR, BL, BR) that shows its texels one to one, upright, with texel edges on pixel
// edges: every pixel centre falls on a texel centre, where bilinear filtering returns the texel
// itself, so nearest sampling draws the same pixels for much less work.
bool TexelsOnPixels(const GpuVertex* q, const TVertex* in, float texWidth, float texHeight)
{
    constexpr float kSlack = 1.0f / 1024.0f; // far below what an 8-bit filter weight can show
    if (q[1].y != q[0].y || q[2].x != q[0].x || q[3].x != q[1].x || q[3].y != q[2].y)
        return false;
    if (in[1].v != in[0].v || in[2].u != in[0].u || in[3].u != in[1].u || in[3].v != in[2].v)
        return false;
    const float width = q[1].x - q[0].x, height = q[2].y - q[0].y;
    const float texels = (in[1].u - in[0].u) * texWidth, rows = (in[2].v - in[0].v) * texHeight;
    if (!(width > 0.0f && height > 0.0f) || std::fabs(width - texels) > kSlack ||
        std::fabs(height - rows) > kSlack)
        return false;
    const float offsetX = q[0].x - in[0].u * texWidth, offsetY = q[0].y - in[0].v * texHeight;
    return std::fabs(offsetX - std::round(offsetX)) <= kSlack && std::fabs(offsetY - std::round(offsetY)) <= kSlack;
}

bool IsIdentity(const TMat4& m)
{
    static const TMat4 kIdentity;
    return std::memcmp(&m, &kIdentity, sizeof m) == 0;
}

GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        vxWriteDbg("vxcore: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* fragmentSource)
{
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs)
    {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        vxWriteDbg("vxcore: shader program does not link: %s", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

struct TRenderer::Impl
{
    // --- GL objects, alive between RendererContextCreated and RendererContextDestroyed ---
    bool alive = false;
    // kProgramPlain for the blends GL's factors finish alone, kProgramTexture for those of its
    // batches whose vertices are all opaque white, kProgramAlpha for the blends that need colour
    // scaled by alpha. The last two are made on first use, so start-up compiles one.
    enum { kProgramPlain, kProgramTexture, kProgramAlpha, kProgramCount };
    GLuint programs[kProgramCount] = {};
    GLint toNdcLocations[kProgramCount] = {-1, -1, -1};
    bool toNdcSent[kProgramCount] = {};
    float toNdc[4] = {};
    int usedProgram = -1;
    GLuint vao = 0, vbo = 0, ebo = 0, white = 0;
    GLuint backFramebuffer = 0, backColor = 0; // backColor: a texture, or a renderbuffer (pricing)
    int backStoredWidth = 0, backStoredHeight = 0; // the size backColor's storage has, 0 for none
    GLuint samplers[8] = {}; // bit 0 linear, bit 1 repeat u, bit 2 repeat v
    GLint premultiplyLocation = -1, sourcePremultipliedLocation = -1;

    // --- what the caller asked for ---
    std::map<str, str> options;
    TBasicEffect effect;
    TMat4 world;
    bool worldIdentity = true;
    bool frameActive = false;
    Surface back;
    Surface targetSurface;
    Surface* surface = &back;
    std::shared_ptr<TTexture> target;

    // --- the batch ---
    std::vector<GpuVertex> vertices = std::vector<GpuVertex>(kMaxBatchVertices);
    int vertexCount = 0;
    BatchKey key;
    std::shared_ptr<TTexture> keyTexture; // keeps the batch's texture alive until it is drawn
    // The batch samples keyTexture's shared page; every texture in it keeps that page alive.
    bool keyPaged = false;
    // Every texture coordinate of the batch lies within 0..1, so it can move into a page.
    bool batchUvInside = false;
    // Every vertex of the batch is opaque white, so the texel needs no multiplication.
    bool batchWhite = false;
    // Every quad of the batch puts texels on pixels one to one, so nearest sampling is exact.
    bool batchTexelsOnPixels = false;

    // --- GL state as last sent, so redundant calls are skipped ---
    int sentBlend = -1; // -1: unknown
    // The alpha program's terms for the blend last sent; premultiply 0 means the blend needs none.
    float premultiply = 0.0f, sourcePremultiplied = 0.0f;
    float sentPremultiply = -1.0f;
    float sentSourcePremultiplied = -1.0f;
    int sentSampler = -1;
    bool scissorOn = false;
    bool viewportDirty = true, scissorDirty = true;

    TStats current, last;

    void Flush();
    void Append(const BatchKey& newKey, const std::shared_ptr<TTexture>& texture, const TVertex* v, int count,
                int perPrimitive, bool transform, const float* place = nullptr, bool uvInside = false);
    void MoveBatchToPage(const void* page, const float place[4]);
    void ApplyViewport();
    void ApplyScissor();
    void ApplyBlend(uint8_t blend);
    bool ApplyProgram();
    bool UseProgram(int which);
    void ChooseBackSurface();
    void MarkSurfaceDirty()
    {
        viewportDirty = true;
        scissorDirty = true;
    }
    bool CreateGl(int width, int height);
    void AllocateBackBuffer(int width, int height);
    bool EnsureBackStorage();
    void DestroyGl();
    void Present();
    void ReadSurface(const Surface& s, int x, int y, int width, int height, uint8_t* bgra);
    void TakeScreenshot(const std::string& path);
};

void TRenderer::Impl::ApplyViewport()
{
    if (!viewportDirty)
        return;
    viewportDirty = false;
    const Surface& s = *surface;
    glViewport(s.viewX, s.GlRow(s.viewY, s.viewHeight), s.viewWidth, s.viewHeight);
    // Positions stay in surface pixels; the viewport only decides where they may land.
    const float sx = 2.0f / float(s.viewWidth), sy = 2.0f / float(s.viewHeight);
    float toNdcNow[4] = {sx, sy, -1.0f - float(s.viewX) * sx, -1.0f - float(s.viewY) * sy};
    if (s.bottomUp)
    {
        toNdcNow[1] = -sy;
        toNdcNow[3] = 1.0f + float(s.viewY) * sy;
    }
    if (std::memcmp(toNdcNow, toNdc, sizeof toNdc) != 0)
    {
        std::memcpy(toNdc, toNdcNow, sizeof toNdc);
        std::fill(std::begin(toNdcSent), std::end(toNdcSent), false);
    }
    if (usedProgram >= 0 && !toNdcSent[usedProgram])
    {
        glUniform4fv(toNdcLocations[usedProgram], 1, toNdc);
        toNdcSent[usedProgram] = true;
    }
}

bool TRenderer::Impl::UseProgram(int which)
{
    if (which == usedProgram)
        return true;
    if (!programs[which])
    {
        static const char* const kSources[kProgramCount] = {kPlainFragmentShader, kTextureFragmentShader,
                                                            kFragmentShader};
        programs[which] = LinkProgram(kSources[which]);
        if (!programs[which])
            return false;
        glUseProgram(programs[which]);
        toNdcLocations[which] = glGetUniformLocation(programs[which], "uToNdc");
        glUniform1i(glGetUniformLocation(programs[which], "uTexture"), 0);
        if (which == kProgramAlpha)
        {
            premultiplyLocation = glGetUniformLocation(programs[which], "uPremultiply");
            sourcePremultipliedLocation = glGetUniformLocation(programs[which], "uSourcePremultiplied");
            sentPremultiply = sentSourcePremultiplied = -1.0f;
        }
    }
    else
    {
        glUseProgram(programs[which]);
    }
    usedProgram = which;
    if (!toNdcSent[which])
    {
        glUniform4fv(toNdcLocations[which], 1, toNdc);
        toNdcSent[which] = true;
    }
    return true;
}

void TRenderer::Impl::ApplyScissor()
{
    if (!scissorDirty)
        return;
    scissorDirty = false;
    const Surface& s = *surface;
    const TRect& c = s.clip;
    const bool coversAll =
        !s.clipSet || (c.left <= 0 && c.top <= 0 && c.right >= s.width && c.bottom >= s.height);
    if (coversAll)
    {
        if (scissorOn)
            glDisable(GL_SCISSOR_TEST);
        scissorOn = false;
        return;
    }
    const int left = std::max(0, std::min(c.left, s.width)),
              right = std::max(left, std::min(c.right, s.width));
    const int top = std::max(0, std::min(c.top, s.height)),
              bottom = std::max(top, std::min(c.bottom, s.height));
    if (!scissorOn)
        glEnable(GL_SCISSOR_TEST);
    scissorOn = true;
    glScissor(left, s.GlRow(top, bottom - top), right - left, bottom - top);
}

void TRenderer::Impl::ApplyBlend(uint8_t blend)
{
    if (blend == sentBlend)
        return;
    premultiply = 0.0f;
    sourcePremultiplied = 0.0f;
    if (blend == kBlendOff)
    {
        glDisable(GL_BLEND);
    }
    else
    {
        if (sentBlend < 0 || sentBlend == kBlendOff)
            glEnable(GL_BLEND);
        // A premultiplied source reaches the blender already scaled by alpha (the shader only
        // applies the vertex alpha), so the factors that would scale it again become one.
        const bool premultipliedSource = (blend & kBlendSourcePremultiplied) != 0;
        if (premultipliedSource)
        {
            premultiply = 1.0f;
            sourcePremultiplied = 1.0f;
        }
        const GLenum srcFactor =
            premultipliedSource || FillChosen(internal::kFillPremultipliedBlend) ? GL_ONE : GL_SRC_ALPHA;
        // Every mode has its own alpha function so render targets keep a meaningful coverage:
        // the colour-only modes leave the destination alpha alone, the others accumulate it.
        GLenum rgbEquation = GL_FUNC_ADD;
        switch (blend & ~kBlendSourcePremultiplied)
        {
        case kBlendMultiply: // dst * (1 - a + src * a)
            premultiply = 1.0f;
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case kBlendAdditive: // dst + src * a
            glBlendFuncSeparate(srcFactor, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case kBlendSubtractive: // dst - src * a
            rgbEquation = GL_FUNC_REVERSE_SUBTRACT;
            glBlendFuncSeparate(srcFactor, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case kBlendScreen: // dst + src * a * (1 - dst)
            premultiply = 1.0f;
            glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        default: // normal and normal-into-target: alpha = a + dstA * (1 - a)
            // Into a cleared target this stores src * a, i.e. premultiplied colour.
            glBlendFuncSeparate(srcFactor, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
        glBlendEquationSeparate(rgbEquation, GL_FUNC_ADD);
    }
    sentBlend = blend;
}

// Only the alpha program has the alpha terms; the plain one computes texture * colour, the
// texture one the texel alone.
bool TRenderer::Impl::ApplyProgram()
{
    if (premultiply == 0.0f && !FillChosen(internal::kFillAlphaShader))
        return UseProgram(batchWhite && !FillChosen(internal::kFillTintAlways) ? kProgramTexture : kProgramPlain);
    if (!UseProgram(kProgramAlpha))
        return false;
    if (premultiply != sentPremultiply)
    {
        glUniform1f(premultiplyLocation, premultiply);
        sentPremultiply = premultiply;
    }
    if (sourcePremultiplied != sentSourcePremultiplied)
    {
        glUniform1f(sourcePremultipliedLocation, sourcePremultiplied);
        sentSourcePremultiplied = sourcePremultiplied;
    }
    return true;
}

void TRenderer::Impl::Flush()
{
    if (vertexCount == 0)
        return;
    gl::BindFramebuffer(surface->framebuffer);
    ApplyViewport();
    ApplyScissor();
    ApplyBlend(key.blend);
    ApplyProgram();
    GLuint texture = !keyTexture ? 0
                     : keyPaged  ? internal::TexturePageName(*keyTexture)
                                 : internal::TextureName(*keyTexture);
    gl::BindTexture(texture ? texture : white);
    const uint8_t sampler = batchTexelsOnPixels ? uint8_t(key.sampler & ~1) : key.sampler;
    if (sampler != sentSampler)
    {
        glBindSampler(0, samplers[sampler]);
        sentSampler = sampler;
    }
    // The buffer keeps its full size: a new size would make the driver allocate fresh storage
    // for every batch, and a software driver pays for each such block in page faults.
    if (FillChosen(internal::kFillOrphanBuffer))
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(GpuVertex)), vertices.data(), GL_STREAM_DRAW);
    else
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexCount * sizeof(GpuVertex)), vertices.data());
    switch (key.primitive)
    {
    case kPrimQuads:
        glDrawElements(GL_TRIANGLES, vertexCount / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        break;
    case kPrimTriangles:
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        break;
    default:
        glDrawArrays(GL_LINES, 0, vertexCount);
        break;
    }
    ++current.drawCalls;
    // A big batch goes to the rasteriser's threads now, so that they draw it while this thread
    // prepares the rest of the frame instead of after it.
    if (vertexCount >= kEarlyRasterVertices && !FillChosen(internal::kFillLateRaster))
        glFlush();
    vertexCount = 0;
}

void TRenderer::Impl::Append(const BatchKey& newKey, const std::shared_ptr<TTexture>& texture,
                             const TVertex* v, int count, int perPrimitive, bool transform, const float* place,
                             bool uvInside)
{
    if (!(newKey == key))
    {
        Flush();
        key = newKey;
        keyTexture = texture;
        keyPaged = place != nullptr;
        batchUvInside = true;
        batchWhite = true;
        batchTexelsOnPixels = texture && perPrimitive == 4 && (newKey.sampler & 1) != 0 &&
                              !FillChosen(internal::kFillFilterExact);
        // A paged image gets its own GL texture on first use: made now, from the pixels this
        // draw means, not at the flush, when a writer may have changed them.
        if (texture && !keyPaged)
            internal::TextureName(*texture);
    }
    batchUvInside = batchUvInside && uvInside;
    if (newKey.primitive != kPrimLines)
        current.quads += count / perPrimitive;
    transform = transform && !worldIdentity;
    const float(&m)[4][4] = world.m;
    while (count > 0)
    {
        int room = kMaxBatchVertices - vertexCount;
        room -= room % perPrimitive;
        if (room == 0)
        {
            Flush();
            continue;
        }
        const int n = std::min(count, room);
        GpuVertex* out = vertices.data() + vertexCount;
        uint32_t allColors = 0xFFFFFFFFu;
        for (int i = 0; i < n; ++i)
        {
            const TVertex& in = v[i];
            allColors &= in.color;
            if (transform)
            {
                out[i].x = in.x * m[0][0] + in.y * m[1][0] + in.z * m[2][0] + m[3][0];
                out[i].y = in.x * m[0][1] + in.y * m[1][1] + in.z * m[2][1] + m[3][1];
            }
            else
            {
                out[i].x = in.x;
                out[i].y = in.y;
            }
            out[i].color = ToRgbaBytes(in.color);
            out[i].u = in.u;
            out[i].v = in.v;
        }
        batchWhite = batchWhite && allColors == 0xFFFFFFFFu;
        if (batchTexelsOnPixels)
        {
            const float texWidth = float(texture->GetWidth()), texHeight = float(texture->GetHeight());
            for (int q = 0; q < n && batchTexelsOnPixels; q += 4)
                batchTexelsOnPixels = TexelsOnPixels(out + q, v + q, texWidth, texHeight);
        }
        if (place)
            for (int i = 0; i < n; ++i)
            {
                out[i].u = place[0] + out[i].u * place[2];
                out[i].v = place[1] + out[i].v * place[3];
            }
        vertexCount += n;
        v += n;
        count -= n;
    }
}

void TRenderer::Impl::MoveBatchToPage(const void* page, const float place[4])
{
    for (int i = 0; i < vertexCount; ++i)
    {
        vertices[size_t(i)].u = place[0] + vertices[size_t(i)].u * place[2];
        vertices[size_t(i)].v = place[1] + vertices[size_t(i)].v * place[3];
    }
    key.texture = page;
    keyPaged = true;
}

void TRenderer::Impl::AllocateBackBuffer(int width, int height)
{
    back.Reset(backFramebuffer, width, height);
    ChooseBackSurface();
    MarkSurfaceDirty();
}

// The off-screen buffer gets its storage (cleared to black) only once something draws off-screen:
// a window that shows the picture at its own size never needs it, and the driver clears every byte
// of a new buffer, a cost paid before the first frame.
bool TRenderer::Impl::EnsureBackStorage()
{
    if (backStoredWidth == back.width && backStoredHeight == back.height)
        return true;
    gl::BindFramebuffer(backFramebuffer);
    if (FillChosen(internal::kFillRgbaBackBuffer))
    {
        glBindRenderbuffer(GL_RENDERBUFFER, backColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, back.width, back.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor);
    }
    else
    {
        // A texture given B,G,R,A pixels is stored in that order, the one the rasteriser's
        // packed-byte paths draw into (a renderbuffer would be R,G,B,A); read-backs are copies.
        gl::BindTexture(backColor);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, back.width, back.height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor, 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        vxWriteDbg("vxcore: the %dx%d back buffer is not supported by the device", back.width, back.height);
        return false;
    }
    if (scissorOn)
        glDisable(GL_SCISSOR_TEST);
    scissorOn = false;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    backStoredWidth = back.width;
    backStoredHeight = back.height;
    MarkSurfaceDirty();
    return true;
}

// The window's own framebuffer is drawn into directly when it has the back buffer's size, which
// saves the full-screen copy at present. Headless runs, and windows that scale or letterbox the
// picture, draw off-screen.
void TRenderer::Impl::ChooseBackSurface()
{
    bool direct = false;
    SDL_Window* window = internal::Window();
    if (window && !internal::IsHeadless() && !FillChosen(internal::kFillBackBuffer))
    {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        direct = dw == back.width && dh == back.height;
    }
    if (!direct)
        EnsureBackStorage();
    if (direct == back.bottomUp)
        return;
    back.framebuffer = direct ? 0 : backFramebuffer;
    back.bottomUp = direct;
    if (surface == &back)
        MarkSurfaceDirty();
}

bool TRenderer::Impl::CreateGl(int width, int height)
{
    usedProgram = -1;
    std::fill(std::begin(toNdcSent), std::end(toNdcSent), false);
    if (!UseProgram(kProgramPlain))
        return false;

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kMaxBatchVertices * sizeof(GpuVertex)), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          (void*)offsetof(GpuVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, u));

    // Quad k is vertices 4k..4k+3 in the order TL, TR, BL, BR: triangles (TL, TR, BL), (BL, TR, BR).
    std::vector<uint16_t> indices(size_t(kMaxBatchQuads) * 6);
    for (int q = 0; q < kMaxBatchQuads; ++q)
    {
        const uint16_t b = uint16_t(q * 4);
        const uint16_t pattern[6] = {
            b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        std::memcpy(&indices[size_t(q) * 6], pattern, sizeof pattern);
    }
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

    glGenSamplers(8, samplers);
    for (int i = 0; i < 8; ++i)
    {
        const GLint filter = (i & 1) && !FillChosen(internal::kFillNearest) ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_S, (i & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_T, (i & 4) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }

    // Untextured draws sample this, so one shader serves both kinds.
    const uint32_t whitePixel = 0xFFFFFFFFu;
    glGenTextures(1, &white);
    gl::BindTexture(white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &whitePixel);

    glGenFramebuffers(1, &backFramebuffer);
    if (FillChosen(internal::kFillRgbaBackBuffer))
        glGenRenderbuffers(1, &backColor);
    else
        glGenTextures(1, &backColor);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    AllocateBackBuffer(width, height);
    // Drawing off-screen needs a buffer the device accepts; the window's own always is.
    return back.bottomUp || backStoredWidth == width;
}

void TRenderer::Impl::DestroyGl()
{
    for (GLuint& program : programs)
    {
        glDeleteProgram(program);
        program = 0;
    }
    usedProgram = -1;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteTextures(1, &white);
    glDeleteSamplers(8, samplers);
    glDeleteFramebuffers(1, &backFramebuffer);
    if (FillChosen(internal::kFillRgbaBackBuffer))
        glDeleteRenderbuffers(1, &backColor);
    else
    {
        gl::ForgetTexture(backColor);
        glDeleteTextures(1, &backColor);
    }
    gl::ForgetFramebuffer(backFramebuffer);
    vao = vbo = ebo = white = backFramebuffer = backColor = 0;
    backStoredWidth = backStoredHeight = 0;
    std::memset(samplers, 0, sizeof samplers);
}

void TRenderer::Impl::Present()
{
    SDL_Window* window = internal::Window();
    if (back.bottomUp)
    {
        SDL_GL_SwapWindow(window);
        return;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const internal::Letterbox box = internal::ComputeLetterbox(back.width, back.height, dw, dh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (scissorOn)
        glDisable(GL_SCISSOR_TEST);
    scissorOn = false;
    scissorDirty = true;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The window's row 0 is its bottom row, ours the top: blit upside down.
    const bool sameSize = box.width == back.width && box.height == back.height;
    glBlitFramebuffer(0, 0, back.width, back.height, box.x, dh - box.y, box.x + box.width,
                      dh - box.y - box.height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_FRAMEBUFFER, gl::BoundFramebuffer());
}

// Reads a rectangle of the surface (in surface rows) as B,G,R,A rows, top row first.
void TRenderer::Impl::ReadSurface(const Surface& s, int x, int y, int width, int height, uint8_t* bgra)
{
    Flush();
    gl::BindFramebuffer(s.framebuffer);
    glReadPixels(x, s.GlRow(y, height), width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    if (!s.bottomUp)
        return;
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = bgra + size_t(top) * stride;
        uint8_t* b = bgra + size_t(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

void TRenderer::Impl::TakeScreenshot(const std::string& path)
{
    std::vector<uint8_t> pixels(size_t(back.width) * size_t(back.height) * 4);
    ReadSurface(back, 0, 0, back.width, back.height, pixels.data());
    internal::WritePngBgra(path, back.width, back.height, pixels.data());
}

// --- TRenderer ---

TRenderer::TRenderer() : impl_(new Impl)
{
}

TRenderer* TRenderer::GetInstance()
{
    // Leaked on purpose: textures in static objects may still call into it at exit.
    static TRenderer* instance = new TRenderer();
    return instance;
}

void TRenderer::SetOption(const str& name, const str& value)
{
    impl_->options[name] = value;
}

str TRenderer::GetOption(const str& name) const
{
    auto it = impl_->options.find(name);
    return it == impl_->options.end() ? str() : it->second;
}

bool TRenderer::BeginDraw()
{
    Impl& r = *impl_;
    if (!r.alive)
        return false;
    r.frameActive = true;
    r.ChooseBackSurface();
    r.back.clipSet = false;
    r.back.viewX = r.back.viewY = 0;
    r.back.viewWidth = r.back.width;
    r.back.viewHeight = r.back.height;
    if (r.surface == &r.back)
        r.MarkSurfaceDirty();
    return true;
}

void TRenderer::EndDraw(bool present)
{
    Impl& r = *impl_;
    if (!r.alive)
        return;
    r.Flush();
    if (present)
    {
        const std::string shot = internal::TakeDueScreenshot();
        if (!shot.empty())
            r.TakeScreenshot(shot);
        if (!internal::IsHeadless() && internal::Window())
            r.Present();
    }
    r.last = r.current;
    r.current = TStats();
    r.frameActive = false;
    // Let go of the last batch's texture so nothing outlives the frame that drew it.
    r.key = BatchKey();
    r.keyTexture.reset();
}

bool TRenderer::Begin2d()
{
    const Impl& r = *impl_;
    return r.alive && (r.frameActive || r.target);
}

void TRenderer::End2d()
{
}

void TRenderer::SetViewport(int x, int y, int width, int height)
{
    Impl& r = *impl_;
    Surface& s = *r.surface;
    if (width <= 0 || height <= 0)
        return;
    if (x == s.viewX && y == s.viewY && width == s.viewWidth && height == s.viewHeight)
        return;
    r.Flush();
    s.viewX = x;
    s.viewY = y;
    s.viewWidth = width;
    s.viewHeight = height;
    r.viewportDirty = true;
}

void TRenderer::SetClippingRectangle(const TRect& rect)
{
    Impl& r = *impl_;
    Surface& s = *r.surface;
    // The engine sets the clip before every draw, nearly always to the same rectangle.
    if (s.clipSet && rect.left == s.clip.left && rect.top == s.clip.top && rect.right == s.clip.right &&
        rect.bottom == s.clip.bottom)
        return;
    r.Flush();
    s.clipSet = true;
    s.clip = rect;
    r.scissorDirty = true;
}

void TRenderer::SetWorldMatrix(const TMat4& matrix)
{
    impl_->world = matrix;
    impl_->worldIdentity = IsIdentity(matrix);
}

const TMat4& TRenderer::GetWorldMatrix() const
{
    return impl_->world;
}

void TRenderer::DrawVertices(int drawType, const TVertex* vertices, int count)
{
    Impl& r = *impl_;
    if (!r.alive || !vertices || count <= 0)
        return;
    int perPrimitive;
    BatchKey key;
    switch (drawType)
    {
    case kDrawQuad:
        perPrimitive = 4;
        key.primitive = kPrimQuads;
        break;
    case kDrawTriangles:
        perPrimitive = 3;
        key.primitive = kPrimTriangles;
        break;
    case kDrawLines:
        perPrimitive = 2;
        key.primitive = kPrimLines;
        break;
    default:
        return;
    }
    count -= count % perPrimitive;
    if (count == 0)
        return;
    const TBasicEffect& effect = r.effect;
    const std::shared_ptr<TTexture>& texture = effect.GetTexture();
    key.texture = texture.get();
    key.blend = NormalizeBlend(effect.GetBlendMode());
    if (texture)
        key.sampler =
            uint8_t((effect.GetFilteringMode() != 0 ? 1 : 0) | (effect.GetTextureMapModeU() == 1 ? 2 : 0) |
                    (effect.GetTextureMapModeV() == 1 ? 4 : 0));
    // Opaque source over anything gives the same pixels with blending off, which a software
    // rasteriser draws far faster.
    if ((key.blend == kBlendNormal || key.blend == kBlendTarget) && (!texture || texture->IsOpaque()) &&
        AllAlpha255(vertices, count) && !FillChosen(internal::kFillBlendOpaque))
        key.blend = kBlendOff;
    else if (texture && texture->GetType() == TTexture::kRenderTarget)
        key.blend = uint8_t(key.blend | kBlendSourcePremultiplied);
    // Small images also live in shared pages. A run of one image draws from its own texture,
    // which the rasteriser samples faster; when the next draw is another image of the same page,
    // the pending batch moves into the page and both share one draw. A draw that repeats an image
    // or reaches outside it needs the image's own texture.
    float place[4];
    const void* page = nullptr;
    bool inside = false;
    if (texture && (key.sampler & 6) == 0)
    {
        page = internal::TexturePlace(*texture, place);
        inside = page && UvInside(vertices, count);
    }
    if (inside)
    {
        BatchKey paged = key;
        paged.texture = page;
        if (!(r.key == key) && r.vertexCount > 0 && !r.keyPaged && r.batchUvInside && r.keyTexture)
        {
            BatchKey pending = r.key;
            float pendingPlace[4];
            pending.texture = internal::TexturePlace(*r.keyTexture, pendingPlace);
            if (pending == paged)
                r.MoveBatchToPage(page, pendingPlace);
        }
        if (r.key == paged)
        {
            r.Append(paged, texture, vertices, count, perPrimitive, true, place, true);
            return;
        }
    }
    r.Append(key, texture, vertices, count, perPrimitive, true, nullptr, inside);
}

void TRenderer::Clear(TColor32 color)
{
    Impl& r = *impl_;
    if (!r.alive)
        return;
    r.Flush();
    gl::BindFramebuffer(r.surface->framebuffer);
    if (r.scissorOn)
        glDisable(GL_SCISSOR_TEST);
    r.scissorOn = false;
    r.scissorDirty = true;
    glClearColor(float(color.R()) / 255.0f, float(color.G()) / 255.0f, float(color.B()) / 255.0f,
                 float(color.A()) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void TRenderer::FillRect(const TRect& rect, TColor32 color)
{
    Impl& r = *impl_;
    if (!r.alive || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const float l = float(rect.left), t = float(rect.top), rt = float(rect.right), b = float(rect.bottom);
    TVertex quad[4];
    quad[0].x = l, quad[0].y = t;
    quad[1].x = rt, quad[1].y = t;
    quad[2].x = l, quad[2].y = b;
    quad[3].x = rt, quad[3].y = b;
    for (TVertex& v : quad)
        v.color = color.argb;
    BatchKey key;
    key.blend = color.A() == 0xFF ? kBlendOff : uint8_t(kBlendNormal);
    static const std::shared_ptr<TTexture> kNoTexture;
    r.Append(key, kNoTexture, quad, 4, 4, false);
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& target)
{
    Impl& r = *impl_;
    if (!r.alive || !target || r.target || target->GetType() != TTexture::kRenderTarget)
        return false;
    const GLuint framebuffer = internal::TextureFramebuffer(*target);
    if (!framebuffer)
        return false;
    r.Flush();
    r.target = target;
    r.targetSurface.Reset(framebuffer, int(target->GetWidth()), int(target->GetHeight()));
    r.surface = &r.targetSurface;
    r.MarkSurfaceDirty();
    internal::TextureDrawnInto(*target);
    return true;
}

void TRenderer::EndRenderTarget()
{
    Impl& r = *impl_;
    if (!r.target)
        return;
    r.Flush();
    internal::TextureDrawnInto(*r.target);
    r.target.reset();
    r.surface = &r.back;
    r.MarkSurfaceDirty();
}

TBasicEffect* TRenderer::GetDefault2dEffect()
{
    return &impl_->effect;
}

void TRenderer::Flush()
{
    if (impl_->alive)
        impl_->Flush();
}

bool TRenderer::ReadPixels(int x, int y, int width, int height, uint8_t* bgra)
{
    Impl& r = *impl_;
    const Surface& s = *r.surface;
    if (!r.alive || !bgra || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > s.width ||
        y + height > s.height)
        return false;
    r.ReadSurface(s, x, y, width, height, bgra);
    return true;
}

void TRenderer::Finish()
{
    if (!impl_->alive)
        return;
    impl_->Flush();
    glFinish();
}

const TRenderer::TStats& TRenderer::LastFrameStats() const
{
    return impl_->last;
}

// --- seams for the platform and the textures ---

namespace internal {

bool RendererContextCreated(int backWidth, int backHeight)
{
    TRenderer::Impl& r = TRenderer::GetInstance()->impl();
    gl::ContextCreated();
    r.sentBlend = -1;
    r.sentPremultiply = -1.0f;
    r.sentSourcePremultiplied = -1.0f;
    r.sentSampler = -1;
    r.scissorOn = false;
    glDisable(GL_SCISSOR_TEST);
    if (!r.CreateGl(backWidth, backHeight))
    {
        r.DestroyGl();
        gl::ContextLost();
        return false;
    }
    r.alive = true;
    r.surface = &r.back;
    r.target.reset();
    r.MarkSurfaceDirty();
    TexturesRestore();
    return true;
}

void RendererResizeBackBuffer(int backWidth, int backHeight)
{
    TRenderer::Impl& r = TRenderer::GetInstance()->impl();
    if (!r.alive || backWidth <= 0 || backHeight <= 0)
        return;
    r.Flush();
    r.AllocateBackBuffer(backWidth, backHeight);
}

void RendererContextDestroyed()
{
    TRenderer::Impl& r = TRenderer::GetInstance()->impl();
    if (!r.alive)
        return;
    r.vertexCount = 0;
    r.key = BatchKey();
    r.keyTexture.reset();
    r.target.reset();
    r.surface = &r.back;
    r.frameActive = false;
    TexturesDropGl();
    r.DestroyGl();
    r.alive = false;
    gl::ContextLost();
}

void RendererTextureChanging(const TTexture* texture)
{
    TRenderer::Impl& r = TRenderer::GetInstance()->impl();
    if (!r.alive || r.vertexCount == 0)
        return;
    const void* page = const_cast<TTexture*>(texture)->impl().page.get();
    if (r.key.texture == texture || (page && r.key.texture == page))
        r.Flush();
}

bool RendererReadFramebuffer(GLuint framebuffer, int width, int height, uint8_t* bgra)
{
    TRenderer::Impl& r = TRenderer::GetInstance()->impl();
    if (!r.alive)
        return false;
    r.Flush();
    gl::BindFramebuffer(framebuffer);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    return true;
}

void RendererClearFramebuffer(GLuint framebuffer)
{
    TRenderer::Impl& r = TRenderer::GetInstance()->impl();
    gl::BindFramebuffer(framebuffer);
    if (r.scissorOn)
        glDisable(GL_SCISSOR_TEST);
    r.scissorOn = false;
    r.scissorDirty = true;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace internal
} // namespace VX40
