/*
 * Loads a scripted particle effect from an XML file of emitter types, each carrying Lua snippets,
 * plus one global process, and runs them each update. Update runs the global process, then each
 * emitter instance's process, which may call CreateParticles; each birth runs the type's bornpart.
 * StepParticles then ages particles, applies their tracks, runs processpart, and runs diepart for
 * particles at the end of their life. currentParticle_, currentEmitter_ and inProcess_ tell the
 * script functions what they act on. Snippets compile lazily into the Lua state; CloseLua forgets
 * them so they recompile in the next state.
 */
#include "engine/particles/part_sys_impl_complex.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/mediator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_list.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"
#include "engine/script/sandbox.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <tinyxml.h>

namespace {
bool FileExists(const std::string& path)
{
    struct stat info;
    // Only a regular file counts, so a directory with that name is reported as missing.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string TextOf(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The blend mode a leading comment such as <!-- Blend: 2 --> asks for; 0 otherwise.
int BlendOf(const TiXmlDocument& doc)
{
    const TiXmlNode* first = doc.FirstChild();
    const TiXmlComment* comment = first ? first->ToComment() : nullptr;
    int blend = 0;
    // Only the document's first node is examined, so an XML declaration placed before the comment
    // gives 0.
    if (!comment || !comment->Value() || std::sscanf(comment->Value(), " Blend: %d", &blend) != 1)
        return 0;
    return blend;
}

// The value of a track at `life` percent; a track that runs past its last key holds that key's value.
float TrackValue(zK_PartSysImpl_Complex::Track& track, float life)
{
    const std::vector<float>& k = track.keys;
    const size_t pairs = k.size() / 2;
    // track.index caches the current segment; it advances by at most one segment per call and
    // never moves back.
    size_t c = track.index;
    if (c + 1 < pairs && life >= k[2 * (c + 1)])
        track.index = ++c;
    if (c + 1 >= pairs)
        return k[2 * (pairs - 1) + 1];
    // For example, keys {0,1, 50,0.5, 100,0} at life 25 with index 0 give (0.5 - 1) * 25 / 50 + 1
    // = 0.75.
    const float t0 = k[2 * c], v0 = k[2 * c + 1], t1 = k[2 * (c + 1)], v1 = k[2 * (c + 1) + 1];
    const float span = std::fabs(t1 - t0);
    // Two keys at the same time would divide by zero, so the later key's value is returned
    // instead.
    if (span == 0)
        return v1;
    return (v1 - v0) * (life - t0) / span + v0;
}
} // namespace

void zK_PartSysImpl_Complex::Particle::Set(int property, float value)
{
    switch (property)
    {
    case kPosX:
        posX = value;
        break;
    case kPosY:
        posY = value;
        break;
    case kScaleX:
        scaleX = value;
        break;
    case kScaleY:
        scaleY = value;
        break;
    case kAngle:
        angle = value;
        break;
    case kAlpha:
        // Alpha and the three colour channels are clamped to [0, 1]; position, scale and angle are
        // stored as given, and unknown properties are ignored.
        alpha = Clamp01(value);
        break;
    case kRed:
        red = Clamp01(value);
        break;
    case kGreen:
        green = Clamp01(value);
        break;
    case kBlue:
        blue = Clamp01(value);
        break;
    default:
        break;
    }
}

float zK_PartSysImpl_Complex::Particle::Get(int property) const
{
    switch (property)
    {
    case kPosX:
        return posX;
    case kPosY:
        return posY;
    case kScaleX:
        return scaleX;
    case kScaleY:
        return scaleY;
    case kAngle:
        return angle;
    case kAlpha:
        return alpha;
    case kRed:
        return red;
    case kGreen:
        return green;
    case kBlue:
        return blue;
    default:
        return 0;
    }
}

zK_PartSysImpl_Complex::zK_PartSysImpl_Complex()
{
    // With the Lua state opened here, a new effect is active before Load is called.
    zK_PartSysImpl_Complex::Start();
}

zK_PartSysImpl_Complex::~zK_PartSysImpl_Complex()
{
    zK_PartSysImpl_Complex::Stop(true);
    zK_PartSysImpl_Complex::UnloadResources();
    emitterTypes.clear();
    // Also after a stop without clear.
    CloseLua();
    emitterInstances.clear();
    particles.clear();
}

void zK_PartSysImpl_Complex::Load(const std::string& res)
{
    // res_ is kept even when loading fails, because error messages and chunk names use it.
    res_ = res;
    const std::string path = ResolveFileName(res, ".xml");
    if (!FileExists(path))
    {
        ReportError("zK_PartSysImpl_Complex::Could not find \"%s\" file!", res.c_str());
        return;
    }
    TiXmlDocument doc;
    if (!LoadXmlKeepingLines(doc, path))
        return;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return;
    if (owner)
        owner->params.blendMode = BlendOf(doc);
    // A file without "emit" has no emitter types and so draws nothing; its process still runs.
    if (const TiXmlElement* emit = root->FirstChildElement("emit"))
        for (const TiXmlElement* e = emit->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            EmitterType type;
            // The element's tag name becomes the type name, which CreateEmitter matches by exact
            // string.
            type.name = e->Value();
            // A type without "res" has no texture; it still creates particles.
            if (const char* res = e->Attribute("res"))
                type.res = res;
            type.bornpart.source = TextOf(e->FirstChildElement("bornpart"));
            type.diepart.source = TextOf(e->FirstChildElement("diepart"));
            type.processpart.source = TextOf(e->FirstChildElement("processpart"));
            type.process.source = TextOf(e->FirstChildElement("process"));
            emitterTypes.push_back(std::move(type));
        }
    // A missing global process leaves an empty source, and Run skips empty sources.
    globalProcess.source = TextOf(root->FirstChildElement("process"));
}

void zK_PartSysImpl_Complex::LoadResources()
{
    for (EmitterType& type : emitterTypes)
        type.texture = GetTexture(type.res);
}

void zK_PartSysImpl_Complex::UnloadResources()
{
    for (EmitterType& type : emitterTypes)
        type.texture.reset();
}

void zK_PartSysImpl_Complex::SetPaused(bool flag)
{
    paused = flag;
}

void zK_PartSysImpl_Complex::Start()
{
    if (active)
        return;
    // Stop returns early while inactive, so active is set first; Stop(true) then closes the old
    // state and drops instances and particles before a fresh state opens.
    if (lua_)
    {
        active = true;
        Stop(true);
    }
    // state is passed to the global process as ps_state and read back after it runs.
    state = 0;
    currentParticle_ = nullptr;
    OpenLua();
    active = true;
}

void zK_PartSysImpl_Complex::Stop(bool clear)
{
    if (!active)
        return;
    active = false;
    if (clear)
    {
        CloseLua();
        emitterInstances.clear();
        particles.clear();
    }
}

void zK_PartSysImpl_Complex::OpenLua()
{
    // If the state cannot be created, lua_ stays null: every snippet and global write is skipped,
    // but existing particles still age and die.
    lua_ = NewScriptState(GetScriptLimits().particleMemory);
    if (!lua_)
        return;
    static const char* const kPropertyNames[] = {"zk_pos_x",   "zk_pos_y",  "zk_pos_z", "zk_scale_x",
                                                 "zk_scale_y", "zk_angle",  "zk_alpha", "zk_color_r",
                                                 "zk_color_g", "zk_color_b"};
    // These globals take the values 0 to 9 in array order; scripts pass these numbers as property
    // ids to Animate, SetProperty and GetProperty, where Set and Get compare them with their
    // constants.
    for (int i = 0; i < 10; ++i)
    {
        lua_pushinteger(lua_, i);
        lua_setglobal(lua_, kPropertyNames[i]);
    }
    lua_pushlightuserdata(lua_, this);
    lua_setglobal(lua_, "pointer");
    RegisterComplexParticleApi(lua_, this);
}

void zK_PartSysImpl_Complex::CloseLua()
{
    CloseScriptState(lua_);
    lua_ = nullptr;
    // Compiled chunks belonged to the closed state.
    auto forget = [](Snippet& s) {
        // A ref of -1 makes Run skip the snippet; clearing compiled makes the next Run compile it
        // into the new state.
        s.ref = -1;
        s.compiled = false;
    };
    forget(globalProcess);
    for (EmitterType& type : emitterTypes)
    {
        forget(type.bornpart);
        forget(type.diepart);
        forget(type.processpart);
        forget(type.process);
    }
}

void zK_PartSysImpl_Complex::Run(Snippet& snippet)
{
    // A snippet its bounds stopped would be stopped again for every other particle of this update,
    // each run costing a whole budget; it runs again in the next one.
    if (!lua_ || snippet.source.empty() || snippet.stoppedInUpdate == updates_)
        return;
    // Errors of the snippet's own making are left alone; a refused chunk and a script stopped by
    // its bounds are reported, since nothing else would tell the author why the effect froze.
    const std::string name = res_.empty() ? "particles" : res_;
    if (!snippet.compiled)
    {
        // compiled is set before loading, so a chunk that fails to load is attempted only once per
        // Lua state.
        snippet.compiled = true;
        const int status = LoadScriptChunk(lua_, snippet.source, name.c_str());
        if (status == 0)
            snippet.ref = luaL_ref(lua_, LUA_REGISTRYINDEX);
        else
        {
            if (status == LUA_ERRSYNTAX && IsCompiledChunk(snippet.source))
                ReportError("Error: particle effect %s - lua error: %s", name.c_str(), lua_tostring(lua_, -1));
            // In both cases the error message left on the stack is popped.
            lua_pop(lua_, 1);
        }
    }
    if (snippet.ref < 0)
        return;
    // The top is restored afterwards, so results or an error message left by the call never
    // accumulate.
    const int top = lua_gettop(lua_);
    lua_rawgeti(lua_, LUA_REGISTRYINDEX, snippet.ref);
    const ScriptFailure failure = CallScript(lua_, 0, 0);
    if (failure != ScriptFailure::None && failure != ScriptFailure::Error)
        ReportError("Error: particle effect %s - lua error: %s", name.c_str(), lua_tostring(lua_, -1));
    if (failure == ScriptFailure::WorkBudget || failure == ScriptFailure::Memory)
        snippet.stoppedInUpdate = updates_;
    lua_settop(lua_, top);
}

void zK_PartSysImpl_Complex::Update(float dt)
{
    if (paused)
        return;
    birthsThisUpdate_ = 0;
    // After wrapping, the counter skips 0 and restarts at 1.
    if (++updates_ == 0)
        updates_ = 1;
    // ps_state and ps_dt are written even while inactive; state is read back only after the global
    // process has run.
    if (lua_)
    {
        lua_pushinteger(lua_, state);
        SetGlobalRaw(lua_, "ps_state");
        lua_pushnumber(lua_, dt);
        SetGlobalRaw(lua_, "ps_dt");
    }
    // While inactive, no process runs and so no particles are born, but existing particles keep
    // stepping.
    if (active)
    {
        Run(globalProcess);
        if (lua_)
        {
            GetGlobalRaw(lua_, "ps_state");
            state = int(lua_tointeger(lua_, -1));
            lua_pop(lua_, 1);
        }
        // Indexed: a process snippet may append instances, which then run in this update too.
        for (size_t i = 0; i < emitterInstances.size();)
        {
            currentEmitter_ = int(i);
            const int type = emitterInstances[i].type;
            if (type >= 0 && size_t(type) < emitterTypes.size())
            {
                inProcess_ = true;
                Run(emitterTypes[size_t(type)].process);
                inProcess_ = false;
            }
            // An erased instance is not followed by ++i, because the next instance shifts down
            // into slot i.
            if (i < emitterInstances.size() && emitterInstances[i].deleteMe)
                emitterInstances.erase(emitterInstances.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
    }
    StepParticles(dt);
}

void zK_PartSysImpl_Complex::StepParticles(float dt)
{
    // Survivors are compacted in one pass; kept is the next write slot, and their order is
    // preserved.
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        p.age += dt;
        // Only a lifetime never set (0) needs a guard; a negative one gives a negative share of the
        // life used, so such a particle lives until the effect is cleared.
        const float life = p.lifetime != 0 ? float(p.age * 100.0f / p.lifetime) : 100.0f;
        EmitterType* type = size_t(p.type) < emitterTypes.size() ? &emitterTypes[size_t(p.type)] : nullptr;
        if (life >= 100)
        {
            // diepart runs while currentParticle_ is null, so the per-particle script functions do
            // nothing inside it; the particle is then dropped.
            if (type)
                Run(type->diepart);
            continue;
        }
        // Tracks are applied before processpart, so processpart sees the animated values and can
        // override them.
        for (Track& track : p.tracks)
            p.Set(track.property, TrackValue(track, life));
        if (type && !type->processpart.source.empty())
        {
            currentParticle_ = &p;
            Run(type->processpart);
            currentParticle_ = nullptr;
        }
        if (kept != i)
            particles[kept] = std::move(p);
        ++kept;
    }
    particles.resize(kept);
}

void zK_PartSysImpl_Complex::CreateEmitter(const std::string& name, float x, float y)
{
    // The cap counts live instances, so instances erased by DeleteMe free room again; the report
    // flag is set only here.
    if (emitterInstances.size() >= kMaxEmittersPerSystem)
    {
        if (!reportedEmitterCap_)
            ReportError("zK_PartSysImpl_Complex::\"%s\" asked for more than %s emitter instances; the rest "
                        "are refused",
                        res_.c_str(), std::to_string(kMaxEmittersPerSystem).c_str());
        reportedEmitterCap_ = true;
        return;
    }
    EmitterInstance instance;
    // With an unknown name, type keeps the value EmitterInstance gives it; Update runs a process
    // only for a type within range.
    for (size_t i = 0; i < emitterTypes.size(); ++i)
        if (emitterTypes[i].name == name)
        {
            instance.type = int(i);
            break;
        }
    instance.x = x;
    instance.y = y;
    // Called from a particle snippet, the new instance is placed relative to that particle's
    // position.
    if (currentParticle_)
    {
        instance.x += currentParticle_->posX;
        instance.y += currentParticle_->posY;
    }
    emitterInstances.push_back(instance);
}

void zK_PartSysImpl_Complex::CreateParticles(float n)
{
    // Only an instance's process may create, and not from inside a bornpart it triggered.
    if (!inProcess_ || currentParticle_ || currentEmitter_ < 0 ||
        size_t(currentEmitter_) >= emitterInstances.size())
        return;
    if (!std::isfinite(n))
    {
        if (!reportedNotFinite_)
            ReportError("zK_PartSysImpl_Complex::\"%s\" asked CreateParticles for a count that is not a "
                        "finite number; refused",
                        res_.c_str());
        reportedNotFinite_ = true;
        return;
    }
    const size_t index = size_t(currentEmitter_);
    // Fractions carry over between updates: 0.4 per update gives 0.4, 0.8, then 1.2, which makes
    // one particle and leaves 0.2.
    emitterInstances[index].accumulator += n;
    while (emitterInstances[index].accumulator >= 1)
    {
        if (birthsThisUpdate_ >= kMaxBirthsPerUpdate || particles.size() >= kMaxParticlesPerSystem)
        {
            // Dropped rather than owed: keeping the whole part would hold the effect at the cap (and
            // from 2^24 on, taking 1 off no longer changes the float).
            float& a = emitterInstances[index].accumulator;
            // For example, an accumulator of 7.3 at the cap keeps 0.3.
            a -= std::floor(a);
            break;
        }
        ++birthsThisUpdate_;
        Particle p;
        // Pointing at the local particle lets the bornpart's SetProperty, Animate, DieAfter and
        // SetIndependent act on it before it joins the list.
        currentParticle_ = &p;
        const int typeIndex = emitterInstances[index].type;
        if (size_t(typeIndex) < emitterTypes.size())
            Run(emitterTypes[size_t(typeIndex)].bornpart);
        // Re-read: the bornpart may have created emitters, moving the instances.
        const EmitterInstance& e = emitterInstances[index];
        p.type = e.type;
        // The emitter position goes into x, y and z; the script-set posX and posY stay offsets
        // that Render adds to it.
        p.x = e.x;
        p.y = e.y;
        p.z = e.z;
        if (p.independent && owner)
        {
            // An independent particle takes the owner's position at birth, because Render skips
            // the draw translation for it.
            p.x += owner->posX;
            p.y += owner->posY;
        }
        particles.push_back(std::move(p));
        currentParticle_ = nullptr;
        emitterInstances[index].accumulator -= 1;
    }
}

void zK_PartSysImpl_Complex::DeleteMe()
{
    // The instance is only marked here; Update erases it after its process returns.
    if (inProcess_ && currentEmitter_ >= 0 && size_t(currentEmitter_) < emitterInstances.size())
        emitterInstances[size_t(currentEmitter_)].deleteMe = true;
}

void zK_PartSysImpl_Complex::Render(zK_Render& renderer, const zK_DrawParams& params)
{
    // Every particle is drawn with the first emitter type's texture, and nothing is drawn without
    // it.
    if (emitterTypes.empty() || !emitterTypes.front().texture || particles.empty())
        return;
    const std::shared_ptr<zK_Texture>& tex = emitterTypes.front().texture;
    const zK_Rect rect = tex->GetRect(0);
    const zK_Rect uv = tex->GetUV(params);
    const float x0 = rect.x, y0 = rect.y, x1 = x0 + rect.width, y1 = y0 + rect.height;
    const float uMax = uv.x + uv.width, vMax = uv.y + uv.height;
    // Six vertices per particle: two triangles that share corners b and c.
    zK_VertexList& list = ReuseVertexList(vertices_, int(particles.size()) * 6);
    const VX40::TMat4& d = params.matrix;
    // The draw matrix uses row vectors, so only its 2D rotation-scale part and the translation row
    // are read.
    const float d0 = d.m[0][0], d1 = d.m[0][1], d4 = d.m[1][0], d5 = d.m[1][1], d12 = d.m[3][0],
                d13 = d.m[3][1];
    for (const Particle& p : particles)
    {
        const float c = std::cos(p.angle), s = std::sin(p.angle);
        // This is the particle's own rotation-and-scale matrix, in the same row-vector layout.
        float m0 = p.scaleX * c, m1 = p.scaleX * s, m4 = -p.scaleY * s, m5 = p.scaleY * c;
        float m12 = p.posX, m13 = p.posY;
        if (p.independent)
        {
            // Only the draw scale applies: the particle stays where it was born in the scene.
            m12 = (p.x + m12) * d0;
            m13 = (p.y + m13) * d5;
        }
        else
        {
            m12 += p.x;
            m13 += p.y;
            // The particle matrix is applied first and the draw matrix second.
            const float n0 = m0 * d0 + m1 * d4, n1 = m0 * d1 + m1 * d5;
            const float n4 = m4 * d0 + m5 * d4, n5 = m4 * d1 + m5 * d5;
            const float n12 = m12 * d0 + m13 * d4 + d12, n13 = m12 * d1 + m13 * d5 + d13;
            m0 = n0, m1 = n1, m4 = n4, m5 = n5, m12 = n12, m13 = n13;
        }
        // The particle's colour and alpha are tinted by the draw parameters.
        const float r = p.red * params.red, g = p.green * params.green, b = p.blue * params.blue;
        const float a = p.alpha * params.alpha;
        // Corners a, b, c and d are the rectangle's (x0,y0), (x1,y0), (x0,y1) and (x1,y1),
        // textured from 0 to uMax and vMax.
        const float ax = m0 * x0 + m4 * y0 + m12, ay = m1 * x0 + m5 * y0 + m13;
        const float bx = m0 * x1 + m4 * y0 + m12, by = m1 * x1 + m5 * y0 + m13;
        const float cx = m0 * x0 + m4 * y1 + m12, cy = m1 * x0 + m5 * y1 + m13;
        const float dx = m0 * x1 + m4 * y1 + m12, dy = m1 * x1 + m5 * y1 + m13;
        list.AddVertex(ax, ay, 0, 0, r, g, b, a);
        list.AddVertex(bx, by, uMax, 0, r, g, b, a);
        list.AddVertex(cx, cy, 0, vMax, r, g, b, a);
        list.AddVertex(bx, by, uMax, 0, r, g, b, a);
        list.AddVertex(cx, cy, 0, vMax, r, g, b, a);
        list.AddVertex(dx, dy, uMax, vMax, r, g, b, a);
    }
    renderer.DrawVertexList(tex, &list, params);
}
