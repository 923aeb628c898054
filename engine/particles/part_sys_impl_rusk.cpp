/*
 * Turns each emit element of a particle file into an Emitter, converting the file's tick-based
 * values to seconds, per-second rates and radians through the attribute tables, and runs those
 * emitters. Load reads the file and calls Start, which resets every emitter's timer and emission
 * count and can pre-run the effect. Each Update first lets due emitters spawn bursts within limits
 * shared by all emitters, then steps and culls every emitter's particles, even after emission has
 * stopped. Render draws one textured quad per particle, one vertex list per emitter, and needs the
 * textures that LoadResources attaches.
 */
#include "engine/particles/part_sys_impl_rusk.h"

#include "engine/frame/mediator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <tinyxml.h>

namespace {
using Emitter = zK_PartSysImpl_Rusk::Emitter;
using Particle = zK_PartSysImpl_Rusk::Particle;

constexpr float kPi = 3.141592f;

// The file keeps times in ticks of a nominal 60 Hz clock and rates per tick.
enum Conversion
{
    kAsIs,
    kTicksToSeconds,     // x 0.017
    kPerTickToPerSecond, // x 60
    kDegrees,            // x pi / 180
    kDegreesPerTick,     // x pi / 180 x 60
    kColour,             // / 255
    kColourPerTick,      // / 255 x 60
};

// The member pointer lets one loop in ReadEmitter fill every float field, whichever Emitter it is
// given.
struct FloatAttribute
{
    const char* key;
    float Emitter::*field;
    Conversion conversion;
};

// Only keys listed here are read as floats. An entry's conversion runs once at load, so every
// later stage works in seconds and radians.
const FloatAttribute kFloatAttributes[] = {
    {"lifetime", &Emitter::lifetime, kTicksToSeconds},
    {"lifetime_delta", &Emitter::lifetimeDelta, kTicksToSeconds},
    {"delay", &Emitter::delay, kTicksToSeconds},
    {"delay_delta", &Emitter::delayDelta, kTicksToSeconds},
    {"delay_init", &Emitter::delayInit, kTicksToSeconds},
    {"born_count", &Emitter::bornCount, kAsIs},
    {"born_count_delta", &Emitter::bornCountDelta, kAsIs},
    {"pos_x", &Emitter::posX, kAsIs},
    {"pos_y", &Emitter::posY, kAsIs},
    {"pos_x_delta", &Emitter::posXDelta, kAsIs},
    {"pos_y_delta", &Emitter::posYDelta, kAsIs},
    {"speed_x", &Emitter::speedX, kPerTickToPerSecond},
    {"speed_y", &Emitter::speedY, kPerTickToPerSecond},
    {"speed_x_delta", &Emitter::speedXDelta, kPerTickToPerSecond},
    {"speed_y_delta", &Emitter::speedYDelta, kPerTickToPerSecond},
    {"speed_xf", &Emitter::speedXf, kAsIs},
    {"speed_yf", &Emitter::speedYf, kAsIs},
    {"grav", &Emitter::grav, kPerTickToPerSecond},
    {"gravf", &Emitter::gravf, kAsIs},
    {"grotate", &Emitter::grotate, kDegrees},
    {"grotate_delta", &Emitter::grotateDelta, kDegrees},
    {"grotate_speed", &Emitter::grotateSpeed, kDegreesPerTick},
    {"grotate_speed_delta", &Emitter::grotateSpeedDelta, kDegreesPerTick},
    {"grotatef", &Emitter::grotatef, kAsIs},
    {"scale_x", &Emitter::scaleX, kAsIs},
    {"scale_y", &Emitter::scaleY, kAsIs},
    {"scale_x_delta", &Emitter::scaleXDelta, kAsIs},
    {"scale_y_delta", &Emitter::scaleYDelta, kAsIs},
    {"scale_x_speed", &Emitter::scaleXSpeed, kPerTickToPerSecond},
    {"scale_y_speed", &Emitter::scaleYSpeed, kPerTickToPerSecond},
    {"scale_x_speed_delta", &Emitter::scaleXSpeedDelta, kPerTickToPerSecond},
    {"scale_y_speed_delta", &Emitter::scaleYSpeedDelta, kPerTickToPerSecond},
    {"scale_xf", &Emitter::scaleXf, kAsIs},
    {"scale_yf", &Emitter::scaleYf, kAsIs},
    {"rotate", &Emitter::rotate, kDegrees},
    {"rotate_delta", &Emitter::rotateDelta, kDegrees},
    {"rotate_speed", &Emitter::rotateSpeed, kDegreesPerTick},
    {"rotate_speed_delta", &Emitter::rotateSpeedDelta, kDegreesPerTick},
    {"rotatef", &Emitter::rotatef, kAsIs},
    {"alpha", &Emitter::alpha, kAsIs},
    {"alpha_delta", &Emitter::alphaDelta, kAsIs},
    {"alpha_speed", &Emitter::alphaSpeed, kPerTickToPerSecond},
    {"alpha_speed_delta", &Emitter::alphaSpeedDelta, kPerTickToPerSecond},
    {"alpha_peak", &Emitter::alphaPeak, kAsIs},
    {"color_r", &Emitter::colorR, kColour},
    {"color_g", &Emitter::colorG, kColour},
    {"color_b", &Emitter::colorB, kColour},
    {"color_r_delta", &Emitter::colorRDelta, kColour},
    {"color_g_delta", &Emitter::colorGDelta, kColour},
    {"color_b_delta", &Emitter::colorBDelta, kColour},
    {"color_r_speed", &Emitter::colorRSpeed, kColourPerTick},
    {"color_g_speed", &Emitter::colorGSpeed, kColourPerTick},
    {"color_b_speed", &Emitter::colorBSpeed, kColourPerTick},
    {"color_r_speed_delta", &Emitter::colorRSpeedDelta, kColourPerTick},
    {"color_g_speed_delta", &Emitter::colorGSpeedDelta, kColourPerTick},
    {"color_b_speed_delta", &Emitter::colorBSpeedDelta, kColourPerTick},
};

struct IntAttribute
{
    const char* key;
    int Emitter::*field;
};

// Integer fields take the text through atoi with no unit conversion.
const IntAttribute kIntAttributes[] = {
    {"gflag", &Emitter::gflag},          {"course", &Emitter::course}, {"scale_mode", &Emitter::scaleMode},
    {"alpha_mode", &Emitter::alphaMode}, {"blend", &Emitter::blend},
};

// False when stat fails and also for a directory or other non-regular file.
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Each conversion applies its constants to the float read, in the order the units are written.
float Convert(float v, Conversion conversion)
{
    // For example, a delay of 30 ticks becomes 30 x 0.017 = 0.51 s, a rotate_speed of 1 degree per
    // tick becomes about 1.047 rad/s, and a colour of 255 becomes 1.0.
    switch (conversion)
    {
    case kTicksToSeconds:
        return v * 0.017f;
    case kPerTickToPerSecond:
        return v * 60.0f;
    case kDegrees:
        return v * kPi / 180.0f;
    case kDegreesPerTick:
        return v * kPi / 180.0f * 60.0f;
    case kColour:
        return v / 255.0f;
    case kColourPerTick:
        return v / 255.0f * 60.0f;
    case kAsIs:
        break;
    }
    return v;
}

// A missing attribute reads as 0, like text that is not a number: a half-written emitter still
// loads and shows what its present values describe.
Emitter ReadEmitter(const TiXmlElement& element)
{
    Emitter e;
    for (const FloatAttribute& a : kFloatAttributes)
    {
        const char* text = element.Attribute(a.key);
        // strtod reads the longest numeric prefix, so "12px" reads as 12. Text such as "inf" or
        // "nan" gives a value that is not finite, which the check below refuses only for the count
        // and delay fields.
        e.*a.field = Convert(text ? float(std::strtod(text, nullptr)) : 0.0f, a.conversion);
    }
    for (const IntAttribute& a : kIntAttributes)
    {
        const char* text = element.Attribute(a.key);
        // atoi gives 0 for text that does not start with a number.
        e.*a.field = text ? std::atoi(text) : 0;
    }
    // Only the exact value 1 makes the emitter free; any other text leaves it false.
    if (const char* text = element.Attribute("free"))
        e.free = std::atoi(text) == 1;
    // Unlike the table fields, an absent preproc or autooff keeps the struct default (0 and -1),
    // not 0.
    if (const char* text = element.Attribute("preproc"))
        e.preproc = std::atoi(text);
    if (const char* text = element.Attribute("autooff"))
        e.autooff = std::atoi(text);
    if (const char* text = element.Attribute("res"))
        e.res = text;
    // Any non-zero scale mode makes the y scale speed decay with the x friction in StepParticles.
    if (e.scaleMode != 0)
        e.scaleYf = e.scaleXf;
    // What decides how many particles are born and when; other values that are not finite only
    // misplace or mistint particles.
    for (float v : {e.bornCount, e.bornCountDelta, e.delay, e.delayDelta, e.delayInit})
        if (!std::isfinite(v))
            e.refused = true;
    return e;
}

// A per-tick factor k applied over dt seconds.
inline float TickFactor(float k, float dt)
{
    return (k - 1.0f) * 60.0f * dt + 1.0f;
}

inline float Clamp01(float v)
{
    // A NaN fails both comparisons and comes back unchanged.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

zK_PartSysImpl_Rusk::~zK_PartSysImpl_Rusk()
{
    // Empties every particle list first, then drops the textures, before the emitter list itself
    // goes.
    zK_PartSysImpl_Rusk::Stop(true);
    zK_PartSysImpl_Rusk::UnloadResources();
    emitters.clear();
}

void zK_PartSysImpl_Rusk::Load(const std::string& res)
{
    const std::string path = ResolveFileName(res, ".xml");
    // A missing file is reported, and Start is not called.
    if (!FileExists(path))
    {
        ReportError("zK_PartSysImpl_Rusk::Could not find \"%s\" file!", res.c_str());
        return;
    }
    TiXmlDocument doc;
    // A file that fails to parse returns silently here.
    if (!LoadXmlFile(doc, path))
        return;
    // The root element's name is not checked; only its direct emit children are read.
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return;
    bool refused = false;
    for (const TiXmlElement* emit = root->FirstChildElement("emit"); emit;
         emit = emit->NextSiblingElement("emit"))
    {
        // One Emitter per emit element, in document order; the first one's preproc decides the
        // pre-run in Start.
        emitters.push_back(ReadEmitter(*emit));
        refused = refused || emitters.back().refused;
    }
    if (refused)
        ReportError("zK_PartSysImpl_Rusk::\"%s\" has an emitter whose count or delay is not a finite "
                    "number; it emits nothing",
                    res.c_str());
    // Starts right after loading, so the effect runs without an explicit Start.
    Start();
}

void zK_PartSysImpl_Rusk::LoadResources()
{
    for (Emitter& e : emitters)
        e.texture = GetTexture(e.res);
}

void zK_PartSysImpl_Rusk::UnloadResources()
{
    for (Emitter& e : emitters)
        e.texture.reset();
}

void zK_PartSysImpl_Rusk::Start()
{
    // A second Start while running neither resets the emitters nor pre-runs again.
    if (active)
        return;
    active = true;
    for (Emitter& e : emitters)
    {
        e.particles.clear();
        // The first burst waits delayInit seconds; with 0 it comes in the first Update.
        e.timer = e.delayInit;
        // A refused emitter gets 0, so Update counts it as finished at once. autooff 0 or the
        // default -1 means unlimited. Any other negative value is kept but never counted down,
        // since Update only decrements values of 0 or more; autooff 3 gives three bursts.
        e.remaining = e.refused ? 0 : (e.autooff == 0 ? -1 : e.autooff);
    }
    // A fixed pre-run step whatever the frame rate, so that an effect can start in its steady state.
    const int prerun = emitters.empty() ? 0 : std::min(emitters.front().preproc, kMaxWarmUpSteps);
    for (int i = 0; i < prerun; ++i)
        Update(0.17f);
}

void zK_PartSysImpl_Rusk::Stop(bool clear)
{
    // Clearing the flag only ends emission. Update still steps the existing particles until they
    // die, unless clear drops them here.
    active = false;
    if (clear)
        for (Emitter& e : emitters)
            e.particles.clear();
}

void zK_PartSysImpl_Rusk::Update(float dt)
{
    // Pausing freezes both emission and particle motion.
    if (paused)
        return;
    if (active)
    {
        // An emitter with no emissions left counts as finished. With an empty emitter list, 0
        // equals 0 and the first update deactivates.
        size_t finished = 0;
        size_t live = 0;
        // Particles are counted once before any bursts and then raised by each burst, so the caps
        // cover all emitters together. Particles that die in this update's step still count here.
        for (const Emitter& e : emitters)
            live += e.particles.size();
        size_t births = 0; // this update, all emitters together
        for (Emitter& e : emitters)
        {
            if (e.remaining != 0)
            {
                e.timer -= dt;
                if (e.timer <= 0)
                {
                    // Leftover negative time is dropped: at most one emission per update.
                    e.timer = RandomSpread(e.delay, e.delayDelta);
                    // floor(n) particles, one at least; a huge spread can overflow to inf or nan.
                    const float n = RandomSpread(e.bornCount, e.bornCountDelta);
                    // The inner min keeps the subtraction from wrapping when live already exceeds
                    // the cap. Example: a cap of 1000, live 990, births left 100 gives room 10.
                    const size_t room =
                        std::min(kMaxParticlesPerSystem - std::min(live, kMaxParticlesPerSystem),
                                 kMaxBirthsPerUpdate - births);
                    // NaN and anything below 1 fail n >= 1 and give 1. n >= room catches inf and
                    // counts too large for size_t. So 3.7 gives 3, 0.2 gives 1, inf gives room.
                    const size_t wanted = !(n >= 1) ? 1 : n >= float(room) ? room : size_t(n);
                    // Needed when room is 0, where wanted is still 1.
                    const size_t count = std::min(wanted, room);
                    for (size_t i = 0; i < count; ++i)
                        Spawn(e);
                    live += count;
                    births += count;
                    // A burst counts against autooff even when the caps let nothing be born.
                    // Example: with autooff 1, the first burst drops remaining to 0 and the
                    // emitter counts as finished at once.
                    if (e.remaining >= 0 && --e.remaining < 1)
                        ++finished;
                }
            }
            else
                ++finished;
        }
        if (finished == emitters.size())
            active = false;
    }
    // Runs whether or not the system is active, so particles finish their lives after emission
    // ends.
    for (Emitter& e : emitters)
        StepParticles(e, dt);
}

void zK_PartSysImpl_Rusk::StepParticles(Emitter& e, float dt)
{
    // The factors depend only on the emitter and dt, so they are computed once per step rather
    // than per particle.
    const float fvx = TickFactor(e.speedXf, dt), fvy = TickFactor(e.speedYf, dt);
    const float ffall = TickFactor(e.gravf, dt);
    const float fsx = TickFactor(e.scaleXf, dt), fsy = TickFactor(e.scaleYf, dt);
    const float fdir = TickFactor(e.grotatef, dt), fspin = TickFactor(e.rotatef, dt);
    // Only the exact value 1 switches either mode on.
    const bool steered = e.gflag == 1, course = e.course == 1;
    const float alphaPeak = e.alphaPeak;

    size_t kept = 0;
    const size_t count = e.particles.size();
    Particle* particles = e.particles.data();
    for (size_t i = 0; i < count; ++i)
    {
        Particle& p = particles[i];
        if (steered)
        {
            // Direction 0 moves the particle only along y by vy. Direction pi/2 moves it along x
            // by vx, and y barely moves.
            p.x += std::sin(p.direction) * p.vx * dt;
            p.y += std::cos(p.direction) * p.vy * dt;
        }
        else
        {
            p.x += p.vx * dt;
            p.y += p.vy * dt;
        }
        p.vx *= fvx;
        p.vy *= fvy;
        // Gravity moves y on its own track, in every mode, and decays by gravf.
        p.y += p.fall * dt;
        p.fall *= ffall;
        p.scaleX += p.scaleSpeedX * dt;
        p.scaleY += p.scaleSpeedY * dt;
        p.scaleSpeedX *= fsx;
        p.scaleSpeedY *= fsy;
        p.direction += p.directionSpeed * dt;
        p.directionSpeed *= fdir;
        p.spin += p.spinSpeed * dt;
        p.spinSpeed *= fspin;
        // With course, the drawn angle follows the travel direction: direction pi and spin 0 give
        // 0.
        p.drawAngle = course ? p.spin - (kPi - p.direction) : p.spin;
        // With a peak, alphaSpeed is not used; the peak is a percentage of the lifetime. Example:
        // peak 25 and lifetime 2 s give a peak at 0.5 s, where alpha climbs from 0 to alphaStart.
        // At age 1.25 s, alpha is 0.75 x (-alphaStart) / 1.5 + alphaStart, half of alphaStart, and
        // it reaches 0 at the end.
        if (alphaPeak == 0)
            p.alpha += p.alphaSpeed * dt;
        else
        {
            const float peak = alphaPeak * p.lifetime / 100.0f;
            if (peak > p.age)
                p.alpha = p.alphaStart * p.age / peak;
            else
                p.alpha = (p.age - peak) * (0.0f - p.alphaStart) / (p.lifetime - peak) + p.alphaStart;
        }
        p.red += p.redSpeed * dt;
        p.green += p.greenSpeed * dt;
        p.blue += p.blueSpeed * dt;
        // Clamping every step means a speed can never carry a value past 0 or 1.
        p.alpha = Clamp01(p.alpha);
        p.red = Clamp01(p.red);
        p.green = Clamp01(p.green);
        p.blue = Clamp01(p.blue);
        // Visual values above use the age before this step.
        p.age += dt;
        // A lifetime of 0 or less dies in its first step. Survivors are copied down in place, and
        // the tail is cut off below.
        if (p.lifetime <= p.age)
            continue;
        if (kept != i)
            particles[kept] = p;
        ++kept;
    }
    e.particles.resize(kept);
}

void zK_PartSysImpl_Rusk::Spawn(Emitter& e)
{
    Particle p;
    float mx = 0, my = 0;
    // With a mask object, the birth point is shifted by the point GetMaskPoint writes.
    if (maskObject)
        GetMaskPoint(maskObject.get(), mx, my);
    p.x = RandomSpread(e.posX, e.posXDelta) + mx;
    p.y = RandomSpread(e.posY, e.posYDelta) + my;
    // A free particle takes the owner's position and animation offset at birth, so it stays put
    // when the owner later moves. Render pairs this with the parent's matrix.
    if (e.free && !maskObject && owner)
    {
        p.x += owner->posX + owner->anim.x;
        p.y += owner->posY + owner->anim.y;
    }
    p.vx = RandomSpread(e.speedX, e.speedXDelta);
    p.vy = RandomSpread(e.speedY, e.speedYDelta);
    p.scaleX = RandomSpread(e.scaleX, e.scaleXDelta);
    p.scaleY = RandomSpread(e.scaleY, e.scaleYDelta);
    // The one random offset r is shared. Mode 2 gives both axes the same extra scale speed on
    // their own bases, and mode 1 copies x entirely.
    const float r = RandomSpread(0, e.scaleXSpeedDelta);
    p.scaleSpeedX = e.scaleXSpeed + r;
    p.scaleSpeedY = RandomSpread(e.scaleYSpeed, e.scaleYSpeedDelta);
    if (e.scaleMode == 1)
    {
        p.scaleY = p.scaleX;
        p.scaleSpeedY = p.scaleSpeedX;
    }
    else if (e.scaleMode == 2)
        p.scaleSpeedY = e.scaleYSpeed + r;
    // Gravity has no spread; every particle of an emitter starts with the same fall.
    p.fall = e.grav;
    p.direction = RandomSpread(e.grotate, e.grotateDelta);
    p.directionSpeed = RandomSpread(e.grotateSpeed, e.grotateSpeedDelta);
    p.spin = RandomSpread(e.rotate, e.rotateDelta);
    // Keeps the spin until the first step applies course.
    p.drawAngle = p.spin;
    p.spinSpeed = RandomSpread(e.rotateSpeed, e.rotateSpeedDelta);
    p.lifetime = RandomSpread(e.lifetime, e.lifetimeDelta);
    p.age = 0;
    p.alpha = RandomSpread(e.alpha, e.alphaDelta);
    p.alphaSpeed = RandomSpread(e.alphaSpeed, e.alphaSpeedDelta);
    p.alphaStart = p.alpha;
    // The lifetime in ticks as divisor gives a per-second speed as is: such a particle's alpha only
    // moves 0.017 of the way over its life, which the effects made for it rely on.
    if (e.alphaMode == 1)
        p.alphaSpeed = -(p.alpha / (p.lifetime / 0.017f));
    else if (e.alphaMode == 2)
        p.alphaSpeed = (1.0f - p.alpha) / (p.lifetime / 0.017f);
    p.red = RandomSpread(e.colorR, e.colorRDelta);
    p.redSpeed = RandomSpread(e.colorRSpeed, e.colorRSpeedDelta);
    p.green = RandomSpread(e.colorG, e.colorGDelta);
    p.greenSpeed = RandomSpread(e.colorGSpeed, e.colorGSpeedDelta);
    p.blue = RandomSpread(e.colorB, e.colorBDelta);
    p.blueSpeed = RandomSpread(e.colorBSpeed, e.colorBSpeedDelta);
    e.particles.push_back(p);
}

void zK_PartSysImpl_Rusk::Render(zK_Render& renderer, const zK_DrawParams& drawParams)
{
    for (Emitter& e : emitters)
    {
        // Skips emitters before LoadResources or after UnloadResources, and empty ones.
        if (!e.texture || e.particles.empty())
            continue;
        zK_DrawParams params = drawParams;
        // Each emitter's blend attribute overrides the caller's blend mode.
        params.blendMode = e.blend;
        // The quad corners come from the texture's rect 0, in the particle's local units.
        const zK_Rect rect = e.texture->GetRect(0);
        const zK_Rect uv = e.texture->GetUV(params);
        const float x0 = rect.x, y0 = rect.y, x1 = x0 + rect.width, y1 = y0 + rect.height;
        const float uMax = uv.x + uv.width, vMax = uv.y + uv.height;
        // Sized for four vertices per particle.
        zK_VertexList& list = ReuseVertexList(vertices_, int(e.particles.size()) * 4);
        list.SetQuads(true);

        // Free particles were placed in the parent's space, so the owner's own transform is skipped.
        const VX40::TMat4 w =
            e.free ? WorldMatrix(owner ? static_cast<zK_Object*>(owner)->Parent() : nullptr) : params.matrix;
        // Only the 2D part is used, in row-vector form: a point (x, y) maps to x times row 0, plus
        // y times row 1, plus row 3. Z is ignored.
        const float w0 = w.m[0][0], w1 = w.m[0][1], w4 = w.m[1][0], w5 = w.m[1][1];
        const float w12 = w.m[3][0], w13 = w.m[3][1];
        for (const Particle& p : e.particles)
        {
            // Scale, rotate, translate, then the world transform, written out for the 2D part.
            const float c = std::cos(p.drawAngle), s = std::sin(p.drawAngle);
            // The local rows are scale times rotation. Angle 0 with scale 2 and 3 gives a0 2, a1
            // 0, a4 0, a5 3.
            const float a0 = p.scaleX * c, a1 = p.scaleX * s, a4 = -p.scaleY * s, a5 = p.scaleY * c;
            const float m0 = a0 * w0 + a1 * w4, m1 = a0 * w1 + a1 * w5;
            const float m4 = a4 * w0 + a5 * w4, m5 = a4 * w1 + a5 * w5;
            const float m12 = p.x * w0 + p.y * w4 + w12, m13 = p.x * w1 + p.y * w5 + w13;
            // The particle's tint and alpha are multiplied by the caller's.
            const float r = p.red * params.red, g = p.green * params.green, b = p.blue * params.blue;
            const float a = p.alpha * params.alpha;
            const float ax = m0 * x0 + m4 * y0 + m12, ay = m1 * x0 + m5 * y0 + m13; // (x0, y0)
            const float bx = m0 * x1 + m4 * y0 + m12, by = m1 * x1 + m5 * y0 + m13; // (x1, y0)
            const float cx = m0 * x0 + m4 * y1 + m12, cy = m1 * x0 + m5 * y1 + m13; // (x0, y1)
            const float dx = m0 * x1 + m4 * y1 + m12, dy = m1 * x1 + m5 * y1 + m13; // (x1, y1)
            // Corners go in the order top-left, top-right, bottom-left, bottom-right, with u
            // running from 0 to uMax and v from 0 to vMax.
            list.AddVertex(ax, ay, 0, 0, r, g, b, a);
            list.AddVertex(bx, by, uMax, 0, r, g, b, a);
            list.AddVertex(cx, cy, 0, vMax, r, g, b, a);
            list.AddVertex(dx, dy, uMax, vMax, r, g, b, a);
        }
        // One draw call per emitter, each with its own texture and blend.
        renderer.DrawVertexList(e.texture, &list, params);
    }
}
