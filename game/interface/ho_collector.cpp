#include "game/interface/ho_collector.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/scene.h"
#include "game/flow/messages.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kAlphaTrack = 8;
constexpr float kEase = zK_AnimTrack::CURVE_EASE_IN_OUT;

void Destroy(zK_Object* object)
{
    if (object && object->Parent())
        DestroyObject(RemoveChild(object->Parent(), object, false));
}
} // namespace

nG_HoCollector::nG_HoCollector(const std::string& collectorName)
{
    name = collectorName;
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_COLLECT_HO_OBJECT, MSG_COLLECTOR_EFFECTS})
            mediator->Listen(id, this);
}

nG_HoCollector::~nG_HoCollector()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

bool nG_HoCollector::MayTake(const zK_Object* object) const
{
    // A root, the collector itself or one of its ancestors cannot be moved under it nor destroyed by it.
    if (!object->Parent())
        return false;
    for (const zK_Object* up = this; up; up = up->Parent())
        if (up == object)
            return false;
    return true;
}

void nG_HoCollector::Collect(const std::string& objectName)
{
    zK_Object* object = HasCore() ? FindObject(GetCore().scene(), objectName) : nullptr;
    if (!object)
        return;
    if (!MayTake(object))
    {
        ReportError("Error: hidden-object collector cannot take \"%s\"!", objectName.c_str());
        return;
    }
    // Asked again while the object still fades: it is on its way already.
    for (const Record& record : collected_)
        if (record.object.get() == object)
            return;

    const zK_ObjectLink target(object);
    bool restoring = false;
    SendMessage(MSG_LEVEL_RESTORING, &restoring);
    RewardQueryMsg query{objectName};
    SendMessage(MSG_IS_REWARD_OBJECT, &query);
    object = target.get();
    if (!object || !object->Parent())
        return;
    if (restoring && !query.reward)
    {
        Destroy(object);
        return;
    }

    // The object keeps its place on screen when it leaves a room that is moved or scaled (a close-up).
    const bool live = object->IsAttached() && IsAttached();
    const VX40::TVec3 world = WorldMatrix(object).Transform(VX40::TVec3{});
    Attach(GetCore().scene(), this, object);
    if (object->Parent() != this)
    {
        ReportError("Error: hidden-object collector cannot take \"%s\"!", objectName.c_str());
        return;
    }
    object->input = false;
    if (live)
    {
        const VX40::TVec3 local = WorldMatrix(this).InverseAffine().Transform(world);
        object->posX = local.x;
        object->posY = local.y;
    }

    Record record;
    record.object = zK_ObjectLink(object);
    record.keep = query.reward;
    if (effectsOn_)
        StartEffect(object, objectName, record);
    const float fade[] = {0, kEase, 1.0f, 1.0f, kEase, 0, 1.5f, kEase, 0};
    StartTrack(object, kAlphaTrack, false, false, "", fade, 9);
    collected_.push_back(record);
}

void nG_HoCollector::StartEffect(zK_Object* object, const std::string& objectName, Record& record)
{
    auto effect = std::make_unique<zK_ParticleSystem>();
    effect->name = name + "_effect_" + objectName;
    effect->SetRes(kEffectFile);
    // The sparkles rise from the object's opaque pixels.
    if (zK_PartSysImpl* impl = effect->Impl())
        impl->maskObject = zK_ObjectLink(object);
    effect->params.blendMode = 2;
    effect->posZ = 1000;
    record.effect = zK_ObjectLink(effect.get());
    Attach(GetCore().scene(), this, std::move(effect));
}

void nG_HoCollector::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    for (size_t i = 0; i < collected_.size();)
    {
        const Record& record = collected_[i];
        zK_Object* object = record.object.get();
        const bool takenAway = object && object->Parent() != this;
        if (object && !takenAway && !object->tracks.empty())
        {
            ++i;
            continue;
        }
        const Record done = record;
        collected_.erase(collected_.begin() + long(i));
        // An object taken away meanwhile (into the inventory, a dialog, the storage) belongs to its
        // new holder, which would not want it faded out under its hands.
        if (takenAway)
            StopTrack(object, kAlphaTrack);
        else if (object && !done.keep)
            Destroy(object);
        Destroy(done.effect.get());
        i = 0; // destroying one object may have destroyed another one's too
    }
}

void nG_HoCollector::OnMessage(int id, void* data)
{
    switch (id)
    {
    case MSG_COLLECT_HO_OBJECT:
        if (const auto* message = static_cast<const NameMsg*>(data))
            Collect(message->name);
        return;
    case MSG_COLLECTOR_EFFECTS:
        if (data)
            effectsOn_ = *static_cast<const bool*>(data);
        return;
    default:
        return;
    }
}
