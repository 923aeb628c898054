/*
 * Implements the scene object: property reading and writing, per-tick track animation, pointer hit
 * handling and the tree it lives in. Parents own their children in a list kept in stable pos_z
 * order. AddChild, RemoveChild, TakeChildren and SortChildren keep that order and bump
 * childEdits_, which UpdateTree watches so it can restart after edits made by triggers. Compose
 * builds each object's draw state from its parent's and stores the world matrix that attach types
 * 1-3 read back from the grandparent, so traversals must compose parents before children. A global
 * name index kept by zK_ObjectName lets FindChild answer in the order a depth-first walk would.
 */
#include "engine/scene/object.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/trigger_manager.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
// The object under the pointer; the destructor queues its leave event and clears it.
zK_Object* g_hover = nullptr;
// The object being dragged; ComposeState places it at its dragPos instead of its own position.
zK_Object* g_drag = nullptr;

bool InSubtree(const zK_Object* root, const zK_Object* object)
{
    // Walks up from object, so the cost is object's depth, not the size of root's subtree; an
    // object counts as inside its own subtree.
    for (const zK_Object* p = object; p; p = p->Parent())
        if (p == root)
            return true;
    return false;
}

// Only the parent itself inside the child's subtree would close a cycle. Names say nothing here:
// module containers are unnamed (the empty name matches itself) and names may repeat anywhere.
bool WouldCycle(const zK_Object* parent, const zK_Object* child)
{
    // Adding an object to itself is refused too, because InSubtree checks the starting object
    // first.
    return InSubtree(child, parent);
}

// Bumped by every outermost UpdateTree; an object carrying the current value was visited this tick.
unsigned g_updatePass = 0;
// Nesting depth of UpdateTree calls, so only the outermost call starts a new pass.
int g_updateDepth = 0;

// The object's own transform for a composition mode, animation deltas included.
VX40::TMat4 LocalMatrix(const zK_Object* o, int mode)
{
    // Scale, then rotate, then translate, written out: this runs for every object in every traversal.
    VX40::TMat4 m;
    // Modes keep less and less: 0 keeps scale, rotation and translation, 1 scale and translation,
    // 2 translation only. Any other mode returns the default-constructed matrix.
    if (mode < 0 || mode > 2)
        return m;
    float sx = 1, sy = 1, c = 1, s = 0;
    if (mode <= 1)
    {
        sx = o->scaleX * o->anim.scaleX;
        sy = o->scaleY * o->anim.scaleY;
    }
    if (mode == 0)
    {
        const float angle = o->ang + o->anim.angle;
        // At angle 0, c = 1 and s = 0 already give the same result without calling cos or sin.
        if (angle != 0)
        {
            c = std::cos(angle);
            s = std::sin(angle);
        }
    }
    // Translation sits in row 3. Example: scale 2 on both axes at angle pi/2 gives m[0][0] = 0,
    // m[0][1] = 2, m[1][0] = -2, m[1][1] = 0.
    m.m[0][0] = sx * c;
    m.m[0][1] = sx * s;
    m.m[1][0] = -sy * s;
    m.m[1][1] = sy * c;
    m.m[3][0] = o->posX + o->anim.x;
    m.m[3][1] = o->posY + o->anim.y;
    m.m[3][2] = o->posZ + o->anim.z;
    return m;
}

void ClearTranslation(VX40::TMat4& m)
{
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
}

zK_DrawParams ComposeState(const zK_Object* object, const zK_DrawParams& parentState, int mode, bool store)
{
    zK_DrawParams state = object->params;
    const VX40::TMat4 local = LocalMatrix(object, mode);
    // Alpha and colour multiply down the tree; the repeat factors take nothing from the parent.
    state.alpha = object->anim.alpha * object->params.alpha * parentState.alpha;
    state.red = object->anim.red * object->params.red * parentState.red;
    state.green = object->anim.green * object->params.green * parentState.green;
    state.blue = object->anim.blue * object->params.blue * parentState.blue;
    state.repeatU = object->anim.repeatU * object->params.repeatU;
    state.repeatV = object->anim.repeatV * object->params.repeatV;

    const zK_Object* parent = object->Parent();
    switch (object->attachType)
    {
    case 0:
        // Attach type 0 inherits the parent's full world matrix, applied after the object's own.
        state.matrix = local * parentState.matrix;
        break;
    case 1:
    case 2:
    case 3: {
        // Only the parent's own transform, reduced to what the attach type keeps, sits between the
        // child and the grandparent. A full composition of the parent here would stack its attach
        // type's grandparent a second time and overwrite the last world matrix its own children
        // read.
        VX40::TMat4 m = local;
        if (parent)
        {
            // The attach type doubles as the LocalMatrix mode: 1 keeps the parent's scale and
            // position, 2 only its position, and 3 gets LocalMatrix's out-of-range default.
            VX40::TMat4 kept = LocalMatrix(parent, object->attachType);
            // A dragged parent stands at its drag position on screen; a child that follows the
            // parent's position follows it there instead of staying at the parent's pos_x/pos_y.
            const bool followsDrag = parent == g_drag && object->attachType != 3;
            if (followsDrag)
                ClearTranslation(kept);
            m = m * kept;
            if (parent->Parent())
            {
                // This is the grandparent's lastWorld from its most recent Compose, so it is as
                // current as the last traversal that reached it; one never composed gives the
                // matrix Reset stored.
                VX40::TMat4 above = parent->Parent()->lastWorld;
                if (followsDrag)
                    ClearTranslation(above);
                m = m * above;
            }
            if (followsDrag)
            {
                // Example: a parent dragged to (200, 150), with a child at local (10, 0) and no
                // scale or rotation, puts the child at (210, 150).
                m.m[3][0] += parent->dragPos.x;
                m.m[3][1] += parent->dragPos.y;
                m.m[3][2] += parent->dragPos.z;
            }
        }
        state.matrix = m;
        break;
    }
    default:
        state.matrix = local;
        break;
    }

    // The dragged object itself always goes to dragPos, whatever its attach type, in every mode
    // but 3.
    if (object == g_drag && mode != 3)
    {
        state.matrix.m[3][0] = object->dragPos.x;
        state.matrix.m[3][1] = object->dragPos.y;
        state.matrix.m[3][2] = object->dragPos.z;
    }
    // Only Compose stores the matrix; WorldMatrix passes false, so a query cannot change what
    // children read during a traversal.
    if (store)
        const_cast<zK_Object*>(object)->lastWorld = state.matrix;
    return state;
}

// Even-odd crossing rule over a quadrilateral.
bool PointInQuad(const VX40::TVec3 q[4], float x, float y)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        // An edge counts when it straddles the horizontal line through y and crosses it right of
        // x; an odd count means inside. The straddle test comes first, so horizontal edges never
        // reach the division.
        if ((q[i].y > y) != (q[j].y > y) && x < (q[j].x - q[i].x) * (y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
            inside = !inside;
    }
    return inside;
}

void RectCorners(const zK_Rect& r, float dx, float dy, const VX40::TMat4& m, VX40::TVec3 out[4])
{
    // The corners go round the edge in order, as PointInQuad needs to pair them into edges.
    const float x0 = r.x + dx, y0 = r.y + dy, x1 = x0 + r.width, y1 = y0 + r.height;
    out[0] = m.Transform({x0, y0, 0});
    out[1] = m.Transform({x1, y0, 0});
    out[2] = m.Transform({x1, y1, 0});
    out[3] = m.Transform({x0, y1, 0});
}
} // namespace

// Each entry is the property key for events[slot], so this order must follow the EventSlot values
// used with QueueEvent.
const char* const zK_Object::kEventKeys[EV_COUNT] = {
    "event_mdown",       "event_mup",         "event_menter",   "event_mleave",
    "event_menter_drag", "event_mleave_drag", "event_dragdrop", "event_drag",
};

zK_Object::zK_Object()
{
    // The qualified call runs the base Reset, not a subclass override.
    zK_Object::Reset();
}

zK_ObjectLink::zK_ObjectLink(zK_Object* object)
{
    if (!object)
        return;
    // The shared cell is made by the first link and reused by every later one; the destructor sets
    // it to null, so all links see the object's end.
    if (!object->links_)
        object->links_ = std::make_shared<zK_Object*>(object);
    target_ = object->links_;
}

zK_Object::~zK_Object()
{
    if (links_)
        *links_ = nullptr;
    // A subclass part is gone by now, so only the base hooks can run here; DestroyObject and the
    // tree's own teardown deactivate while the object is still whole.
    if (attached_)
    {
        attached_ = false;
        zK_Object::OnDetach();
    }
    if (g_hover == this)
    {
        // Queued before the members are torn down, while name and events still hold their values.
        QueueEvent(EV_MLEAVE);
        g_hover = nullptr;
    }
    if (g_drag == this)
        g_drag = nullptr;
    tracks.clear();
    // Each child's parent_ is cleared before it is destroyed, so its teardown does not lead back
    // to this object.
    std::vector<std::unique_ptr<zK_Object>> children = std::move(children_);
    children_.clear();
    for (auto& child : children)
    {
        child->parent_ = nullptr;
        // DestroyObject deactivates the child while it is whole, and its own destructor repeats
        // this down its subtree.
        DestroyObject(std::move(child));
    }
}

std::string zK_Object::GetRes() const
{
    return res_;
}

void zK_Object::SetRes(const std::string& name)
{
    if (name == res_)
        return;
    res_ = name;
    // An attached object rebinds through a detach and attach cycle; a detached one keeps the name
    // for its next OnAttach.
    if (attached_)
    {
        OnDetach();
        OnAttach();
    }
}

std::shared_ptr<zK_Texture> zK_Object::GetTextureRef()
{
    return nullptr;
}

void zK_Object::ReadProps(zK_SLHelper& sl)
{
    std::string newName = name;
    sl.ReadString("name", newName);
    if (newName != name)
        name = newName;
    sl.ReadFloat("pos_x", posX);
    sl.ReadFloat("pos_y", posY);
    sl.ReadFloat("pos_z", posZ);
    sl.ReadFloat("ang", ang);
    sl.ReadFloat("scale_x", scaleX);
    sl.ReadFloat("scale_y", scaleY);
    sl.ReadFloat("alp", params.alpha);
    sl.ReadFloat("color_r", params.red);
    sl.ReadFloat("color_g", params.green);
    sl.ReadFloat("color_b", params.blue);
    sl.ReadInt("blendmode", params.blendMode);
    sl.ReadInt("attachtype", attachType);
    sl.ReadBool("active", active);
    sl.ReadBool("input", input);
    sl.ReadBool("visible", visible);
    sl.ReadBool("drag", drag);
    sl.ReadBool("realdrag", realDrag);
    sl.ReadBool("inputrect_init", inputRectInit);
    // The rectangle keys are read only while the flag is set, just as WriteProps writes them only
    // then.
    if (inputRectInit)
    {
        sl.ReadFloat("inputrect_x", inputRect.x);
        sl.ReadFloat("inputrect_y", inputRect.y);
        sl.ReadFloat("inputrect_w", inputRect.width);
        sl.ReadFloat("inputrect_h", inputRect.height);
    }
    sl.ReadBool("croprect_init", cropRectInit);
    if (cropRectInit)
    {
        sl.ReadFloat("croprect_x", cropRect.x);
        sl.ReadFloat("croprect_y", cropRect.y);
        sl.ReadFloat("croprect_w", cropRect.width);
        sl.ReadFloat("croprect_h", cropRect.height);
    }
    sl.ReadFloat("drawoff_x", params.offsetX);
    sl.ReadFloat("drawoff_y", params.offsetY);
    sl.ReadFloat("tiling_x", params.repeatU);
    sl.ReadFloat("tiling_y", params.repeatV);
    for (int slot = 0; slot < EV_COUNT; ++slot)
        sl.ReadString(kEventKeys[slot], events[slot]);
}

void zK_Object::WriteProps(zK_SLHelper& sl)
{
    sl.WriteString("name", name);
    sl.WriteFloat("pos_x", posX);
    sl.WriteFloat("pos_y", posY);
    sl.WriteFloat("pos_z", posZ);
    sl.WriteFloat("ang", ang);
    sl.WriteFloat("scale_x", scaleX);
    sl.WriteFloat("scale_y", scaleY);
    sl.WriteFloat("alp", params.alpha);
    sl.WriteFloat("color_r", params.red);
    sl.WriteFloat("color_g", params.green);
    sl.WriteFloat("color_b", params.blue);
    sl.WriteInt("blendmode", params.blendMode);
    sl.WriteInt("attachtype", attachType);
    sl.WriteBool("active", active);
    sl.WriteBool("input", input);
    sl.WriteBool("visible", visible);
    sl.WriteBool("drag", drag);
    sl.WriteBool("realdrag", realDrag);
    sl.WriteBool("inputrect_init", inputRectInit);
    if (inputRectInit)
    {
        sl.WriteFloat("inputrect_x", inputRect.x);
        sl.WriteFloat("inputrect_y", inputRect.y);
        sl.WriteFloat("inputrect_w", inputRect.width);
        sl.WriteFloat("inputrect_h", inputRect.height);
    }
    sl.WriteBool("croprect_init", cropRectInit);
    if (cropRectInit)
    {
        sl.WriteFloat("croprect_x", cropRect.x);
        sl.WriteFloat("croprect_y", cropRect.y);
        sl.WriteFloat("croprect_w", cropRect.width);
        sl.WriteFloat("croprect_h", cropRect.height);
    }
    sl.WriteFloat("drawoff_x", params.offsetX);
    sl.WriteFloat("drawoff_y", params.offsetY);
    sl.WriteFloat("tiling_x", params.repeatU);
    sl.WriteFloat("tiling_y", params.repeatV);
    for (int slot = 0; slot < EV_COUNT; ++slot)
        sl.WriteString(kEventKeys[slot], events[slot]);

    // Written in info mode; ReadProps reads neither of these keys back.
    const zK_Rect rect = GetDrawRect();
    sl.SetInfoMode(true);
    sl.WriteFloat("draw_width", rect.width);
    sl.WriteFloat("draw_height", rect.height);
    sl.SetInfoMode(false);
}

const char* zK_Object::GetType() const
{
    return "obj";
}

zK_Rect zK_Object::GetDrawRect()
{
    return zK_Rect();
}

bool zK_Object::HitTestPoint(float x, float y, const zK_DrawParams& state)
{
    VX40::TVec3 quad[4];
    // The hit area is the input rectangle moved by the draw offset and placed by the composed
    // world matrix.
    RectCorners(inputRect, params.offsetX, params.offsetY, state.matrix, quad);
    return PointInQuad(quad, x, y);
}

void zK_Object::Restore(bool flag)
{
    if (!flag)
        return;
    // Passes a true flag down the whole subtree; false does nothing.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Restore(flag);
}

void zK_Object::Reserved()
{
}

void zK_Object::Reset()
{
    posX = posY = posZ = 0;
    ang = 0;
    scaleX = scaleY = 1;
    params.Reset();
    attachType = 0;
    active = input = visible = true;
    drag = realDrag = false;
    inputRectInit = false;
    inputRect = zK_Rect();
    cropRectInit = false;
    cropRect = zK_Rect();
    for (auto& call : events)
        call.clear();
    updateChildren = hitChildren = drawChildren = true;
    attached_ = false;
    anim.Reset();
    dragPos = VX40::TVec3();
    lastWorld = VX40::TMat4();
}

void zK_Object::OnAttach()
{
}

void zK_Object::OnDetach()
{
}

void zK_Object::Update(const UpdateTime& time)
{
    // Deltas restart from neutral each tick, so relative tracks act only for the tick they are
    // evaluated in.
    anim.Reset();
    float values[3];
    for (auto& entry : tracks)
        if (entry.track->Evaluate(time.elapsed, values))
            ApplyTrackValues(this, entry.kind, entry.relative, values);
    // Finished tracks are removed after the loop, so no entry is erased while the list is being
    // walked.
    tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                [](const zK_TrackEntry& entry) { return entry.track->finished; }),
                 tracks.end());
}

bool zK_Object::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state)
{
    // Only pointer events are handled, and only while no object has taken the event yet.
    if (event.type == EngineEvent::KeyDown || event.type == EngineEvent::KeyUp || alreadyHit)
        return false;
    if (!HitTestPoint(event.x, event.y, state))
        return false;
    // The dragged object lets the event pass to whatever is under it; during a drag, other objects
    // take the event but queue no mouse event.
    if (this == g_drag)
        return false;
    if (g_drag)
        return true;
    if (event.type == EngineEvent::MouseDown)
        QueueEvent(EV_MDOWN);
    else if (event.type == EngineEvent::MouseUp)
        QueueEvent(EV_MUP);
    return true;
}

void zK_Object::Draw(zK_Render&, const zK_DrawParams&)
{
}

void zK_Object::QueueEvent(EventSlot slot) const
{
    // Objects also die during core teardown, when there is nobody left to run their calls.
    if (events[slot].empty() || !HasCore())
        return;
    GetCore().triggers().QueueCall(name, events[slot]);
}

// ---- tree operations ----

bool AddChild(zK_Object* parent, zK_Object* child)
{
    // This overload moves a child that already has a parent; the cycle check comes first, so a
    // refused move leaves the child where it was.
    if (!parent || !child || !child->parent_)
        return false;
    if (WouldCycle(parent, child))
        return false;
    std::unique_ptr<zK_Object> owned = RemoveChild(child->parent_, child, false);
    return AddChild(parent, std::move(owned));
}

bool AddChild(zK_Object* parent, std::unique_ptr<zK_Object>&& child)
{
    if (!parent || !child || child->parent_ || WouldCycle(parent, child.get()))
        return false;
    child->parent_ = parent;
    // Placed after every sibling with a pos_z not above its own (stable order) instead of re-sorting
    // the list: parents with 100,000 children are common in storage and module roots. Appending is
    // the usual case; otherwise a binary search over the list, sorted since the last update.
    auto& list = parent->children_;
    const float z = child->posZ;
    size_t at = list.size();
    // Example: for pos_z 0, 1, 1, 3 a new child at 1 goes to index 3, after both existing 1s.
    if (!list.empty() && z < list.back()->posZ)
    {
        size_t lo = 0, hi = list.size();
        while (lo < hi)
        {
            const size_t mid = lo + (hi - lo) / 2;
            if (z < list[mid]->posZ)
                hi = mid;
            else
                lo = mid + 1;
        }
        at = lo;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
    // The counter tells UpdateTree that the list changed under its walk.
    ++parent->childEdits_;
    return true;
}

std::unique_ptr<zK_Object> RemoveChild(zK_Object* parent, zK_Object* child, bool recurse)
{
    if (!parent || !child)
        return nullptr;
    auto& list = parent->children_;
    // From the back: the objects scripts move most are the ones parked or added last.
    if (child->parent_ == parent)
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].get() == child)
            {
                std::unique_ptr<zK_Object> owned = std::move(list[i]);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                ++parent->childEdits_;
                owned->parent_ = nullptr;
                return owned;
            }
    if (recurse)
        for (auto& sub : list)
            if (auto owned = RemoveChild(sub.get(), child, true))
                return owned;
    return nullptr;
}

std::vector<std::unique_ptr<zK_Object>> TakeChildren(zK_Object* parent)
{
    if (!parent)
        return {};
    // A moved-from vector is valid but unspecified, hence the clear.
    std::vector<std::unique_ptr<zK_Object>> children = std::move(parent->children_);
    parent->children_.clear();
    ++parent->childEdits_;
    for (auto& child : children)
        child->parent_ = nullptr;
    return children;
}

void Activate(zK_Object* object)
{
    if (!object || object->attached_)
        return;
    // Children attach before their parent's OnAttach; Deactivate runs the other way round, parent
    // first. The attached_ guard makes a repeated call do nothing.
    for (size_t i = 0; i < object->children_.size(); ++i)
        Activate(object->children_[i].get());
    object->OnAttach();
    object->attached_ = true;
}

void Deactivate(zK_Object* object)
{
    if (!object || !object->attached_)
        return;
    // attached_ drops before OnDetach, so a nested Deactivate of the same object stops at the
    // guard.
    object->attached_ = false;
    object->OnDetach();
    for (size_t i = 0; i < object->children_.size(); ++i)
        Deactivate(object->children_[i].get());
}

namespace {
// Every live named object by name. Never destroyed: objects may die during static destruction.
std::unordered_map<std::string, std::vector<zK_Object*>>& NameIndex()
{
    static auto* index = new std::unordered_map<std::string, std::vector<zK_Object*>>();
    return *index;
}

size_t ChildIndex(const zK_Object* parent, const zK_Object* child)
{
    const auto& list = parent->Children();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == child)
            return i;
    // A child not found gives the list size, which compares after every real index.
    return list.size();
}

// The child of `ancestor` on the way down to `object`, or null when `object` is not below it.
const zK_Object* StepBelow(const zK_Object* ancestor, const zK_Object* object)
{
    for (; object; object = object->Parent())
        if (object->Parent() == ancestor)
            return object;
    return nullptr;
}

// Would the recursive search from `top` meet `a` before `b` (both strictly below `top`)? At every
// level the search looks at all direct children before it descends into the first child's subtree.
bool SearchedBefore(const zK_Object* top, const zK_Object* a, const zK_Object* b)
{
    for (const zK_Object* level = top;;)
    {
        const zK_Object* stepA = StepBelow(level, a);
        const zK_Object* stepB = StepBelow(level, b);
        const bool directA = stepA == a, directB = stepB == b;
        // A direct child at this level is met in the first scan, ahead of anything deeper.
        // Example: with top's children P then Q, Q is met before any child of P.
        if (directA != directB)
            return directA;
        // The two lie under different children, and the earlier sibling's subtree is searched
        // first.
        if (stepA != stepB)
            return ChildIndex(level, stepA) < ChildIndex(level, stepB);
        // Both lie under the same child, so the comparison moves one level down; a and b must
        // differ.
        level = stepA;
    }
}

// At each level all direct children are checked before any subtree, and subtrees are then taken in
// list order; SearchedBefore reproduces this order.
zK_Object* WalkForName(const zK_Object* parent, const std::string& name, bool recurse)
{
    for (const auto& child : parent->Children())
        if (child->name == name)
            return child.get();
    if (recurse)
        for (const auto& child : parent->Children())
            if (zK_Object* found = WalkForName(child.get(), name, true))
                return found;
    return nullptr;
}
} // namespace

zK_ObjectName::~zK_ObjectName()
{
    *this = std::string();
}

zK_ObjectName& zK_ObjectName::operator=(const std::string& value)
{
    if (value == value_)
        return *this;
    auto& index = NameIndex();
    if (!value_.empty())
    {
        auto bucket = index.find(value_);
        std::vector<zK_Object*>& list = bucket->second;
        // Swap-remove: the last entry fills this object's slot and takes its slot_, so removal
        // costs constant time but bucket order is not kept.
        list[slot_] = list.back();
        list[slot_]->name.slot_ = slot_;
        list.pop_back();
        // An empty bucket is erased, so Named finds no stale entries.
        if (list.empty())
            index.erase(bucket);
    }
    value_ = value;
    if (!value_.empty())
    {
        std::vector<zK_Object*>& list = index[value_];
        // slot_ records the position for the constant-time removal above.
        slot_ = list.size();
        list.push_back(owner_);
    }
    return *this;
}

const std::vector<zK_Object*>& zK_ObjectName::Named(const std::string& value)
{
    static const std::vector<zK_Object*> none;
    const auto& index = NameIndex();
    const auto bucket = index.find(value);
    return bucket == index.end() ? none : bucket->second;
}

zK_Object* FindChild(const zK_Object* parent, const std::string& name, bool recurse)
{
    if (!parent)
        return nullptr;
    // The empty name is never indexed, so unnamed children are found by walking the tree.
    if (name.empty())
        return WalkForName(parent, name, recurse);
    zK_Object* best = nullptr;
    for (zK_Object* candidate : zK_ObjectName::Named(name))
    {
        // Every indexed object of that name is checked for being below parent (anywhere with
        // recurse, directly without). The cost grows with the number of same-named objects, not
        // with the size of the tree.
        const bool below = recurse ? StepBelow(parent, candidate) != nullptr : candidate->Parent() == parent;
        if (!below)
            continue;
        // The one the tree walk would meet first is kept, so the result matches WalkForName.
        if (!best || SearchedBefore(parent, candidate, best))
            best = candidate;
    }
    return best;
}

zK_Object* ChildAt(const zK_Object* parent, size_t index)
{
    if (!parent || index >= parent->ChildCount())
        return nullptr;
    return parent->Children()[index].get();
}

VX40::TMat4 WorldMatrix(const zK_Object* object)
{
    if (!object)
        return VX40::TMat4();
    zK_DrawParams parentState;
    if (object->Parent())
        parentState.matrix = WorldMatrix(object->Parent());
    return ComposeState(object, parentState, 0, false).matrix;
}

bool Intersect(const zK_Object* a, const zK_Object* b)
{
    if (!a || !b)
        return false;
    VX40::TVec3 qa[4], qb[4];
    // Input rectangles are used without draw offsets; each quad's corners are tested against the
    // other quad.
    RectCorners(a->inputRect, 0, 0, WorldMatrix(a), qa);
    RectCorners(b->inputRect, 0, 0, WorldMatrix(b), qb);
    for (int i = 0; i < 4; ++i)
        if (PointInQuad(qb, qa[i].x, qa[i].y) || PointInQuad(qa, qb[i].x, qb[i].y))
            return true;
    return false;
}

void DestroyObject(std::unique_ptr<zK_Object> object)
{
    if (!object)
        return;
    // Deactivating here, while the subclass part still exists, lets overridden OnDetach hooks run
    // before the destructor.
    Deactivate(object.get());
    object.reset();
}

// ---- traversals ----

void SortChildren(zK_Object* object)
{
    // Insertion sort: stable, allocation-free, and linear on the already sorted list of most frames.
    auto& list = object->children_;
    for (size_t i = 1; i < list.size(); ++i)
    {
        // Only an element out of order counts as an edit, so an already sorted list leaves
        // childEdits_ unchanged and UpdateTree keeps walking.
        if (!(list[i]->posZ < list[i - 1]->posZ))
            continue;
        ++object->childEdits_;
        std::unique_ptr<zK_Object> moving = std::move(list[i]);
        size_t j = i;
        // The strict comparison keeps equal pos_z values in their existing order.
        for (; j > 0 && moving->posZ < list[j - 1]->posZ; --j)
            list[j] = std::move(list[j - 1]);
        list[j] = std::move(moving);
    }
}

zK_DrawParams Compose(zK_Object* object, const zK_DrawParams& parentState, int mode)
{
    return ComposeState(object, parentState, mode, true);
}

void UpdateTree(zK_Object* object, const UpdateTime& time)
{
    if (g_updateDepth == 0 && ++g_updatePass == 0)
        ++g_updatePass; // 0 is what a fresh object carries
    ++g_updateDepth;
    struct Leave
    {
        // The guard lowers the depth on every return path, the early ones included.
        ~Leave() { --g_updateDepth; }
    } leave;

    // The mark is set before the active check, so an inactive child counts as visited and is not
    // retried after a restart.
    object->updatePass_ = g_updatePass;
    // The list is sorted even under inactive objects, so draw and hit order follow the latest
    // pos_z.
    SortChildren(object);
    if (!object->active)
        return;
    object->Update(time);
    if (!object->updateChildren)
        return;
    // Updates run end triggers, and those may attach, detach or re-sort the very list being walked.
    // Each child is marked when visited; after any edit of the list the walk starts over, skipping
    // the marked ones, so every child still there is updated exactly once, new ones included.
    auto& list = object->children_;
    size_t i = 0;
    while (i < list.size())
    {
        zK_Object* child = list[i].get();
        if (child->updatePass_ == g_updatePass)
        {
            ++i;
            continue;
        }
        const unsigned edits = object->childEdits_;
        UpdateTree(child, time);
        // Example: with children A, B, C, B's end trigger adds D at the front. The count changed,
        // so the walk restarts at 0, updates D, skips the marked A and B, then updates C.
        i = object->childEdits_ == edits ? i + 1 : 0;
    }
}

void DrawTree(zK_Object* object, zK_Render& renderer, const zK_DrawParams& parentState)
{
    if (!object->visible)
        return;
    // Composed before cropping, so the crop rectangle follows the object's own transform.
    const zK_DrawParams state = Compose(object, parentState, 0);
    bool clipped = false;
    if (object->cropRectInit)
    {
        VX40::TVec3 q[4];
        RectCorners(object->cropRect, 0, 0, state.matrix, q);
        float x0 = q[0].x, y0 = q[0].y, x1 = q[0].x, y1 = q[0].y;
        for (int i = 1; i < 4; ++i)
        {
            x0 = std::min(x0, q[i].x);
            y0 = std::min(y0, q[i].y);
            x1 = std::max(x1, q[i].x);
            y1 = std::max(y1, q[i].y);
        }
        // The clip is the screen-aligned bounding box of the transformed crop rectangle, so a
        // rotated crop clips to its enclosing box; PopClip runs only when PushClip returned true.
        clipped = renderer.PushClip(zK_Rect{x0, y0, x1 - x0, y1 - y0});
    }
    object->Draw(renderer, state);
    // Children draw after their parent in list order, so a higher pos_z draws later, on top.
    if (object->drawChildren)
        for (size_t i = 0; i < object->ChildCount(); ++i)
            DrawTree(object->Children()[i].get(), renderer, state);
    if (clipped)
        renderer.PopClip();
}

zK_Object* HitTree(zK_Object* object, const EngineEvent& event, zK_Object* found,
                   const zK_DrawParams& parentState)
{
    if (!object->input)
        return found;
    const zK_DrawParams state = Compose(object, parentState, 0);
    if (object->hitChildren)
        for (size_t i = object->ChildCount(); i-- > 0;)
            found = HitTree(object->Children()[i].get(), event, found, state);
    // An object that takes the event becomes the hit only when nothing was found before it.
    if (object->HandleInput(event, found, state) && !found)
        found = object;
    return found;
}

zK_Object* HoverObject()
{
    return g_hover;
}

zK_Object* DragObject()
{
    return g_drag;
}

void SetHoverObject(zK_Object* object)
{
    // Just sets the pointer; no enter or leave event is queued here.
    g_hover = object;
}

void SetDragObject(zK_Object* object)
{
    g_drag = object;
}
