/* The limit for the sprite scene: 10,000 moving 32 x 32 blended sprites drawn by the least a GL
 * program can do — one clear, one indexed draw of bytes-coloured quads, a texture-times-colour
 * shader — on a fixed 60 Hz step, until the frame shim ends the process.
 *
 * LIMIT_FILL (a comma-separated list) switches one vertex-layout choice at a time, to price it:
 *   uv16     texture coordinates as normalised 16-bit integers (a 16-byte vertex instead of 20)
 *   noindex  six vertices per quad drawn as an array instead of four indexed
 *   nocolor  no vertex colour at all (a 12-byte vertex, a shader that only samples)
 * and where the pixels go:
 *   fbo      draw into an off-screen texture stored B,G,R,A and copy it to the window each frame
 *   alpha8   ask for a window with an alpha channel (B,G,R,A rather than B,G,R,X) */
#include <SDL.h>
#include <epoxy/gl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kSprites = 10000, kSize = 32 };

typedef struct
{
    float x, y;
    uint8_t rgba[4];
    float u, v;
} Vertex;

typedef struct
{
    float x, y;
    uint8_t rgba[4];
    uint16_t u, v;
} ShortVertex;

typedef struct
{
    float x, y, dx, dy, t;
} Sprite;

static int Chosen(const char* name)
{
    const char* list = getenv("LIMIT_FILL");
    const size_t n = strlen(name);
    for (const char* p = list; p && (p = strstr(p, name)) != NULL; p += n)
        if ((p == list || p[-1] == ',') && (p[n] == ',' || p[n] == 0))
            return 1;
    return 0;
}

static const char* kVs = "#version 330 core\n"
                         "layout(location=0) in vec2 p; layout(location=1) in vec4 c; layout(location=2) in vec2 t;\n"
                         "out vec4 vc; out vec2 vt;\n"
                         "void main(){ gl_Position = vec4(p.x/512.0-1.0, 1.0-p.y/384.0, 0.0, 1.0); vc=c; vt=t; }\n";
static const char* kFs = "#version 330 core\n"
                         "in vec4 vc; in vec2 vt; uniform sampler2D s; out vec4 o;\n"
                         "void main(){ o = texture(s, vt) * vc; }\n";
static const char* kFsTexture = "#version 330 core\n"
                                "in vec2 vt; uniform sampler2D s; out vec4 o;\n"
                                "void main(){ o = texture(s, vt); }\n";

static GLuint Compile(GLenum kind, const char* src)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, NULL);
    glCompileShader(s);
    return s;
}

/* The same offset curve as an ease-in-out looping track 0 -> d in t seconds -> 0 at 2t. */
static float Offset(float d, float period, float time)
{
    float phase = fmodf(time, 2.0f * period) / period;
    float k = phase < 1.0f ? phase : 2.0f - phase;
    return d * (k * k * (3.0f - 2.0f * k));
}

int main(void)
{
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    if (Chosen("alpha8"))
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("limit", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window))
    {
        fprintf(stderr, "limit_sprites: no GL 3.3 window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVs));
    const int uv16 = Chosen("uv16"), noindex = Chosen("noindex"), nocolor = Chosen("nocolor");
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, nocolor ? kFsTexture : kFs));
    glLinkProgram(program);
    glUseProgram(program);

    GLuint fbo = 0, fboColor = 0;
    if (Chosen("fbo"))
    {
        glGenTextures(1, &fboColor);
        glBindTexture(GL_TEXTURE_2D, fboColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 768, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, NULL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
    }

    /* A soft-edged ball, as the sprite image of the other programs. */
    uint8_t pixels[kSize * kSize * 4];
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            float d = hypotf(x + 0.5f - 16.0f, y + 0.5f - 16.0f);
            uint8_t* p = pixels + (y * kSize + x) * 4;
            p[0] = 0x60, p[1] = 0xa0, p[2] = 0xe0;
            p[3] = d < 14.0f ? 255 : d < 15.0f ? (uint8_t)(255 * (15.0f - d)) : 0;
        }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    GLuint vao, vbo, ebo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    /* nocolor keeps the 20-byte buffer but reads no colour; its cost is the shader's. */
    const GLsizei stride = uv16 ? (GLsizei)sizeof(ShortVertex) : (GLsizei)sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)0);
    if (!nocolor)
    {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)8);
    }
    glEnableVertexAttribArray(2);
    if (uv16)
        glVertexAttribPointer(2, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, (void*)12);
    else
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)12);
    static uint16_t indices[6 * kSprites];
    for (int q = 0; q < kSprites; ++q)
    {
        uint16_t b = (uint16_t)(q * 4);
        uint16_t* i = indices + q * 6;
        i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b + 2, i[4] = b + 1, i[5] = b + 3;
    }
    /* 40,000 vertices fit 16-bit indices. */
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    static Sprite sprites[kSprites];
    srand(7);
    for (int i = 0; i < kSprites; ++i)
    {
        sprites[i].x = (float)(rand() % 1024);
        sprites[i].y = (float)(rand() % 768);
        sprites[i].dx = (float)(rand() % 161 - 80);
        sprites[i].dy = (float)(rand() % 161 - 80);
        sprites[i].t = 0.5f + (float)rand() / (float)RAND_MAX * 1.5f;
    }
    static Vertex vertices[4 * kSprites];
    static ShortVertex shorts[4 * kSprites];
    static Vertex arrays[6 * kSprites];
    for (long frame = 0;; ++frame)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                return 0;
        const float time = (float)frame / 60.0f;
        for (int i = 0; i < kSprites; ++i)
        {
            const Sprite* s = &sprites[i];
            const float x = s->x + Offset(s->dx, s->t, time) - 16.0f, y = s->y + Offset(s->dy, s->t, time) - 16.0f;
            Vertex* v = vertices + i * 4;
            for (int k = 0; k < 4; ++k)
            {
                v[k].x = x + (k & 1) * 32.0f;
                v[k].y = y + (k >> 1) * 32.0f;
                v[k].rgba[0] = v[k].rgba[1] = v[k].rgba[2] = v[k].rgba[3] = 255;
                v[k].u = (float)(k & 1);
                v[k].v = (float)(k >> 1);
            }
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (uv16)
        {
            for (int i = 0; i < 4 * kSprites; ++i)
            {
                shorts[i].x = vertices[i].x, shorts[i].y = vertices[i].y;
                memcpy(shorts[i].rgba, vertices[i].rgba, 4);
                shorts[i].u = (uint16_t)(vertices[i].u * 65535.0f);
                shorts[i].v = (uint16_t)(vertices[i].v * 65535.0f);
            }
            glBufferData(GL_ARRAY_BUFFER, sizeof shorts, shorts, GL_STREAM_DRAW);
        }
        else if (noindex)
        {
            for (int i = 0; i < 6 * kSprites; ++i)
                arrays[i] = vertices[indices[i]];
            glBufferData(GL_ARRAY_BUFFER, sizeof arrays, arrays, GL_STREAM_DRAW);
        }
        else
            glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
        if (noindex)
            glDrawArrays(GL_TRIANGLES, 0, 6 * kSprites);
        else
            glDrawElements(GL_TRIANGLES, 6 * kSprites, GL_UNSIGNED_SHORT, 0);
        if (fbo)
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, 1024, 768, 0, 0, 1024, 768, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        }
        SDL_GL_SwapWindow(window);
    }
}
