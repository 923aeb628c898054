/*
 * Maps kind names to creation functions in one process-wide registry. CreateObject looks a name
 * up, calls its function and names the result, and RegisterEngineKinds fills the registry with the
 * engine's own object types. ResolveFileName normalises data paths.
 */
#include "engine/scene/factory.h"

#include "engine/media/anim_sprite.h"
#include "engine/media/flash_anim.h"
#include "engine/media/video.h"
#include "engine/particles/at_effect.h"
#include "engine/particles/particle_system.h"
#include "engine/render/cursor.h"
#include "engine/scene/object.h"
#include "engine/scene/sprite.h"
#include "engine/text/font.h"
#include "engine/text/text.h"

#include <map>

namespace {
std::map<std::string, zK_CreateFn>& Kinds()
{
    // A function-local static is built on first use, so registrations made during other static
    // initialisation find it ready.
    static std::map<std::string, zK_CreateFn> kinds;
    return kinds;
}
} // namespace

void RegisterKind(const std::string& kind, zK_CreateFn create)
{
    Kinds()[kind] = std::move(create);
}

std::unique_ptr<zK_Object> CreateObject(const std::string& kind, const std::string& name)
{
    auto found = Kinds().find(kind);
    // A registered but empty function counts as unregistered, both here and in RegisteredKinds.
    if (found == Kinds().end() || !found->second)
        return nullptr;
    std::unique_ptr<zK_Object> object = found->second();
    // A creation function may return null; that null is passed on unnamed.
    if (object)
        object->name = name;
    return object;
}

std::vector<std::string> RegisteredKinds()
{
    std::vector<std::string> names;
    // std::map iterates in key order, which is what keeps the returned names sorted.
    for (const auto& [kind, create] : Kinds())
        if (create)
            names.push_back(kind);
    return names;
}

void RegisterEngineKinds()
{
    RegisterKind("obj", [] { return std::make_unique<zK_Object>(); });
    RegisterKind("spr", [] { return std::make_unique<zK_Sprite>(); });
    RegisterKind("video", [] { return std::make_unique<zK_Video>(); });
    RegisterKind("partsys", [] { return std::make_unique<zK_ParticleSystem>(); });
    RegisterKind("ateffect", [] { return std::make_unique<zK_AtEffect>(); });
    RegisterKind("anim", [] { return std::make_unique<zK_AnimSprite>(); });
    RegisterKind("flashanim", [] { return std::make_unique<zK_FlashAnim>(); });
    // Cursor shapes with an animation file are animated sprites from now on.
    SetAnimatedShapeMaker(MakeCursorAnimation);
    RegisterKind("text", [] { return std::make_unique<zK_Text>(); });
    InstallFontMaker();
}

std::string ResolveFileName(const std::string& path, const std::string& extension)
{
    std::string resolved = path;
    for (char& c : resolved)
        if (c == '\\')
            c = '/';
    // The check is a substring search anywhere in the path: "level" becomes "level.xml", while
    // "a.xml.bak" is left as is.
    if (resolved.find(extension) == std::string::npos)
        resolved += extension;
    return resolved;
}
