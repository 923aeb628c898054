/*
 * Owns two object trees, a live origin root and a parked storage root, and turns pointer events
 * into hover, drag and drop events queued on objects. RouteInput hit-tests the origin tree,
 * updates the hover object, and starts, moves or drops the drag object. Drop only marks the drop
 * pending; the next Update settles it and ends the drag unless KeepDrag was called in between.
 * Attach puts a child under a parent and activates or deactivates it according to which root that
 * parent lies under. The pointer position, the pending-drop flag and the keep flag live in Impl
 * and are shared by these steps.
 */
#include "engine/scene/scene.h"

#include "engine/frame/engine_types.h"
#include "engine/scene/object.h"

struct Scene::Impl
{
    std::unique_ptr<zK_Object> origin;
    std::unique_ptr<zK_Object> storage;
    // Set by Drop and cleared by the next Update; while it is set, pointer moves stop updating the
    // drag position.
    bool dropPending = false;
    // Set by KeepDrag and consumed when one pending drop is settled, which then leaves the drag
    // object in place.
    bool keepDrag = false;
    float pointerX = 0, pointerY = 0;
};

Scene::Scene() : impl_(std::make_unique<Impl>())
{
    impl_->origin = std::make_unique<zK_Object>();
    impl_->origin->name = "zk_origin";
    impl_->storage = std::make_unique<zK_Object>();
    impl_->storage->name = "zk_storage";
    // Only the origin is activated; the storage root is left as it was created.
    Activate(impl_->origin.get());
}

Scene::~Scene()
{
    // The origin tree is destroyed first, then storage, each one handed over by moving its owner
    // out of Impl.
    DestroyObject(std::move(impl_->origin));
    DestroyObject(std::move(impl_->storage));
}

zK_Object* Scene::Origin()
{
    return impl_->origin.get();
}

zK_Object* Scene::Storage()
{
    return impl_->storage.get();
}

void Scene::SetPointer(float x, float y)
{
    impl_->pointerX = x;
    impl_->pointerY = y;
}

float Scene::PointerX() const
{
    return impl_->pointerX;
}

float Scene::PointerY() const
{
    return impl_->pointerY;
}

bool Scene::DropPending() const
{
    return impl_->dropPending;
}

void Scene::StartDrag(zK_Object* object)
{
    if (!object)
        return;
    // A hovered object that starts dragging first gets a plain leave event, so the hover state no
    // longer points at it.
    if (object == HoverObject())
    {
        object->QueueEvent(zK_Object::EV_MLEAVE);
        SetHoverObject(nullptr);
    }
    // The drag begins at the last routed pointer position, with z at 0.
    object->dragPos = VX40::TVec3{impl_->pointerX, impl_->pointerY, 0};
    SetDragObject(object);
}

void Scene::Drop()
{
    zK_Object* dragged = DragObject();
    if (!dragged)
        return;
    dragged->QueueEvent(zK_Object::EV_DRAGDROP);
    // The drag object stays set here; the next Update clears it unless KeepDrag intervenes.
    impl_->dropPending = true;
}

void Scene::KeepDrag()
{
    impl_->keepDrag = true;
}

void Scene::RouteInput(EngineEvent& event)
{
    // Pointer events carry the cursor position; a drag started later (ObjStartDrag) begins there.
    if (event.type == EngineEvent::MouseDown || event.type == EngineEvent::MouseUp ||
        event.type == EngineEvent::MouseMove)
        SetPointer(event.x, event.y);
    // The hit test runs for every event type, with an identity parent state, before the drag and
    // hover logic below.
    zK_Object* hit = HitTree(impl_->origin.get(), event, nullptr, zK_DrawParams());
    switch (event.type)
    {
    case EngineEvent::MouseDown:
        // A press while something is dragged drops it, so a drag picked up by a click ends with a
        // second press; otherwise a press on an object whose drag flag is set starts a drag.
        if (DragObject())
            Drop();
        else if (hit && hit->drag)
            StartDrag(hit);
        break;
    case EngineEvent::MouseUp:
        // A release drops only when the drag object's realDrag is set; other drags wait for the
        // next press.
        if (DragObject() && DragObject()->realDrag)
            Drop();
        break;
    case EngineEvent::MouseMove: {
        zK_Object* dragged = DragObject();
        if (dragged && !impl_->dropPending)
        {
            dragged->dragPos.x = event.x;
            dragged->dragPos.y = event.y;
            dragged->QueueEvent(zK_Object::EV_DRAG);
        }
        zK_Object* hover = HoverObject();
        // An unchanged hover object gets no events; otherwise the old one gets a leave and the new
        // one an enter, using the drag variants while something is dragged.
        if (hit == hover)
            break;
        if (hover)
            hover->QueueEvent(dragged ? zK_Object::EV_MLEAVE_DRAG : zK_Object::EV_MLEAVE);
        SetHoverObject(hit);
        if (hit)
            hit->QueueEvent(dragged ? zK_Object::EV_MENTER_DRAG : zK_Object::EV_MENTER);
        break;
    }
    default:
        // Keys and characters reach objects only through HandleInput during the hit test.
        break;
    }
}

void Scene::Update(const UpdateTime& time)
{
    if (impl_->dropPending)
    {
        // Cleared first, so each Drop is settled exactly once, even when KeepDrag keeps the drag
        // going.
        impl_->dropPending = false;
        if (DragObject())
        {
            if (impl_->keepDrag)
                impl_->keepDrag = false;
            else
            {
                SetDragObject(nullptr);
                // Once the drag ends, the object under the pointer gets a plain enter, because its
                // earlier enter event may have been the drag variant.
                if (zK_Object* hover = HoverObject())
                    hover->QueueEvent(zK_Object::EV_MENTER);
            }
        }
    }
    // Only the origin tree is updated; the storage tree is neither updated here nor drawn by Draw.
    UpdateTree(impl_->origin.get(), time);
}

void Scene::Draw(zK_Render& renderer)
{
    DrawTree(impl_->origin.get(), renderer, zK_DrawParams());
}

void Scene::ClearStorage()
{
    zK_Object* storage = impl_->storage.get();
    // Keeps taking the first child until none is left, and destroys each removed child at once.
    while (zK_Object* child = ChildAt(storage, 0))
        DestroyObject(RemoveChild(storage, child, false));
}

zK_Object* FindObject(Scene& scene, const std::string& name)
{
    zK_Object* origin = scene.Origin();
    // The origin and its subtree are searched before storage, so a name present under both roots
    // resolves to the live object.
    if (name == origin->name)
        return origin;
    if (zK_Object* found = FindChild(origin, name, true))
        return found;
    zK_Object* storage = scene.Storage();
    if (name == storage->name)
        return storage;
    return FindChild(storage, name, true);
}

namespace {
// Returns true when root is the object itself or one of its ancestors; a null object gives false.
bool Within(const zK_Object* root, const zK_Object* object)
{
    for (; object; object = object->Parent())
        if (object == root)
            return true;
    return false;
}

void SettleAttachment(Scene& scene, zK_Object* parent, zK_Object* child)
{
    // Membership is decided by the tree itself; names may repeat between the two roots.
    if (Within(scene.Origin(), parent))
        Activate(child);
    else if (Within(scene.Storage(), parent))
        Deactivate(child);
}
} // namespace

void Attach(Scene& scene, zK_Object* parent, zK_Object* child)
{
    // When AddChild refuses the child, nothing is activated or deactivated.
    if (AddChild(parent, child))
        SettleAttachment(scene, parent, child);
}

bool Attach(Scene& scene, zK_Object* parent, std::unique_ptr<zK_Object>&& child)
{
    // The raw pointer is kept before ownership passes to AddChild, so the settlement below can
    // still reach the object.
    zK_Object* raw = child.get();
    if (!AddChild(parent, std::move(child)))
        return false;
    SettleAttachment(scene, parent, raw);
    return true;
}
