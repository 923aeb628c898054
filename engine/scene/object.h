// The scene object: properties, event slots, children, and the traversals over the object tree.
#pragma once

#include "engine/render/draw_params.h"
#include "engine/render/render.h"

#include <memory>
#include <string>
#include <vector>

struct EngineEvent;
struct UpdateTime;
class Scene;
class zK_SLHelper;
class zK_Texture;
class zK_AnimTrack;

// Offsets and factors that relative animation tracks add on top of the properties; reset every update.
struct zK_AnimDeltas
{
    float x = 0, y = 0, z = 0;
    float angle = 0;
    float scaleX = 1, scaleY = 1;
    float alpha = 1, red = 1, green = 1, blue = 1;
    float repeatU = 1, repeatV = 1;

    void Reset() { *this = zK_AnimDeltas(); }
};

// One property animation track of an object; at most one per kind.
struct zK_TrackEntry
{
    int kind = 0;
    bool relative = false;
    std::unique_ptr<zK_AnimTrack> track;
};

class zK_Object;

// An object's name. Assigning it keeps the name index in step, so that finding an object by name
// costs the same among ten objects as among a million parked ones. Reads like a const std::string.
class zK_ObjectName
{
public:
    explicit zK_ObjectName(zK_Object* owner) : owner_(owner) {}
    ~zK_ObjectName();
    zK_ObjectName(const zK_ObjectName&) = delete;
    zK_ObjectName& operator=(const zK_ObjectName& other) { return *this = other.value_; }
    zK_ObjectName& operator=(const std::string& value);
    zK_ObjectName& operator=(const char* value) { return *this = std::string(value); }

    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    bool empty() const { return value_.empty(); }
    size_t size() const { return value_.size(); }
    size_t find(const std::string& text, size_t from = 0) const { return value_.find(text, from); }
    size_t find(char c, size_t from = 0) const { return value_.find(c, from); }
    std::string substr(size_t from, size_t count = std::string::npos) const
    {
        return value_.substr(from, count);
    }
    int compare(const std::string& text) const { return value_.compare(text); }

    // Every live object whose name is `value`, in no particular order.
    static const std::vector<zK_Object*>& Named(const std::string& value);

private:
    zK_Object* owner_;
    std::string value_;
    size_t slot_ = 0; // place in the index's list for value_ (unnamed objects are not indexed)
};

inline bool operator==(const zK_ObjectName& a, const std::string& b) { return a.str() == b; }
inline bool operator==(const std::string& a, const zK_ObjectName& b) { return a == b.str(); }
inline bool operator==(const zK_ObjectName& a, const char* b) { return a.str() == b; }
inline bool operator==(const char* a, const zK_ObjectName& b) { return a == b.str(); }
inline bool operator==(const zK_ObjectName& a, const zK_ObjectName& b) { return a.str() == b.str(); }
inline bool operator!=(const zK_ObjectName& a, const std::string& b) { return a.str() != b; }
inline bool operator!=(const std::string& a, const zK_ObjectName& b) { return a != b.str(); }
inline bool operator!=(const zK_ObjectName& a, const char* b) { return a.str() != b; }
inline bool operator!=(const char* a, const zK_ObjectName& b) { return a != b.str(); }
inline bool operator!=(const zK_ObjectName& a, const zK_ObjectName& b) { return a.str() != b.str(); }
inline bool operator<(const zK_ObjectName& a, const zK_ObjectName& b) { return a.str() < b.str(); }
inline std::string operator+(const zK_ObjectName& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const std::string& a, const zK_ObjectName& b) { return a + b.str(); }
inline std::string operator+(const zK_ObjectName& a, const char* b) { return a.str() + b; }
inline std::string operator+(const char* a, const zK_ObjectName& b) { return a + b.str(); }
inline std::string operator+(const zK_ObjectName& a, char b) { return a.str() + b; }
template <class Stream>
auto operator<<(Stream& stream, const zK_ObjectName& name) -> decltype(stream << name.str())
{
    return stream << name.str();
}

// A link kept across frames to an object its holder does not own; it reads null once the object
// is destroyed, so the holder never reaches freed memory.
class zK_ObjectLink
{
public:
    zK_ObjectLink() = default;
    zK_ObjectLink(zK_Object* object);
    zK_Object* get() const { return target_ ? *target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<zK_Object*> target_;
};

class zK_Object
{
public:
    // The eight event slots; each holds a trigger call.
    enum EventSlot : int
    {
        EV_MDOWN = 0,
        EV_MUP = 1,
        EV_MENTER = 2,
        EV_MLEAVE = 3,
        EV_MENTER_DRAG = 4,
        EV_MLEAVE_DRAG = 5,
        EV_DRAGDROP = 6,
        EV_DRAG = 7,
        EV_COUNT = 8,
    };
    static const char* const kEventKeys[EV_COUNT]; // "event_mdown" ... "event_drag"

    zK_Object();
    zK_Object(const zK_Object&) = delete;
    zK_Object& operator=(const zK_Object&) = delete;

    // Destruction: detach, leave the hover/drag slots (queuing event_mleave when hovered), drop
    // tracks, destroy children. Subclasses that release resources in OnDetach call Deactivate in
    // their own destructor or are destroyed through DestroyObject, since a base destructor cannot
    // reach them.
    virtual ~zK_Object();
    virtual std::string GetRes() const;
    // Stores the name; an attached object reloads (OnDetach, OnAttach) when it changed.
    virtual void SetRes(const std::string& name);
    virtual std::shared_ptr<zK_Texture> GetTextureRef();
    virtual void ReadProps(zK_SLHelper& sl);
    virtual void WriteProps(zK_SLHelper& sl);
    virtual const char* GetType() const;
    virtual zK_Rect GetDrawRect();
    // Is the screen point inside the input rectangle (moved by the draw offset, transformed by state)?
    virtual bool HitTestPoint(float x, float y, const zK_DrawParams& state);
    // Device-restore notice; passed to every child when flag is true.
    virtual void Restore(bool flag);
    virtual void Reserved();
    // Construction defaults: properties, structural flags, detached, identity last world matrix.
    virtual void Reset();
    virtual void OnAttach();
    virtual void OnDetach();
    // Resets the animation deltas, evaluates and applies the tracks, removes finished ones.
    virtual void Update(const UpdateTime& time);
    // Queues event_mdown/event_mup when the pointer is on the object; true when it takes the hit.
    virtual bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state);
    virtual void Draw(zK_Render& renderer, const zK_DrawParams& state);

    // Queues the trigger call held in the slot, with this object's name as sender.
    void QueueEvent(EventSlot slot) const;

    // Tree access.
    zK_Object* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<zK_Object>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    bool IsAttached() const { return attached_; }

    // Properties (keys in comments).
    zK_ObjectName name{this};
    float posX = 0, posY = 0, posZ = 0; // pos_x, pos_y, pos_z
    float ang = 0;
    float scaleX = 1, scaleY = 1;
    // The local draw state: alp, color_r/g/b, blendmode, drawoff_x/y, tiling_x/y (and the frame).
    zK_DrawParams params;
    int attachType = 0;
    bool active = true;
    bool input = true;
    bool visible = true;
    bool drag = false;
    bool realDrag = false;
    bool inputRectInit = false;
    zK_Rect inputRect; // inputrect_x/y/w/h
    bool cropRectInit = false;
    zK_Rect cropRect; // croprect_x/y/w/h
    std::string events[EV_COUNT];

    // Structural flags: subclasses clear them to take over their subtree.
    bool updateChildren = true;
    bool hitChildren = true;
    bool drawChildren = true;

    zK_AnimDeltas anim;
    std::vector<zK_TrackEntry> tracks;
    VX40::TVec3 dragPos; // meaningful while this is the drag object
    VX40::TMat4 lastWorld;

protected:
    std::string res_;

private:
    friend bool AddChild(zK_Object* parent, zK_Object* child);
    friend bool AddChild(zK_Object* parent, std::unique_ptr<zK_Object>&& child);
    friend std::unique_ptr<zK_Object> RemoveChild(zK_Object* parent, zK_Object* child, bool recurse);
    friend void Activate(zK_Object* object);
    friend void Deactivate(zK_Object* object);
    friend void SortChildren(zK_Object* object);
    friend void UpdateTree(zK_Object* object, const UpdateTime& time);
    friend std::vector<std::unique_ptr<zK_Object>> TakeChildren(zK_Object* parent);

    friend class zK_ObjectLink;

    zK_Object* parent_ = nullptr;
    std::vector<std::unique_ptr<zK_Object>> children_;
    bool attached_ = false;
    unsigned childEdits_ = 0; // bumped by every insertion, removal and reordering of children_
    unsigned updatePass_ = 0; // the update pass that last visited this object
    std::shared_ptr<zK_Object*> links_; // shared with every zK_ObjectLink; cleared at destruction
};

// Tree operations.

// Moves a child that already has a parent below a new one. Refused (false) when the parent is the
// child or inside its subtree, or when the child has no parent (nobody would own it: pass a fresh
// object by unique_ptr instead). Names play no part. The child goes after every sibling whose pos_z
// is not above its own.
bool AddChild(zK_Object* parent, zK_Object* child);
// Adopts a fresh object. On refusal the object stays in `child`; on success `child` is emptied.
bool AddChild(zK_Object* parent, std::unique_ptr<zK_Object>&& child);
// Removes by identity (recursing into subtrees when asked) and hands the child back; null when absent.
std::unique_ptr<zK_Object> RemoveChild(zK_Object* parent, zK_Object* child, bool recurse);
// Hands over all children in order, detached from the parent (no OnDetach runs).
std::vector<std::unique_ptr<zK_Object>> TakeChildren(zK_Object* parent);
// Runs OnAttach bottom-up / OnDetach top-down, keeping the attached flag in step with tree moves.
void Activate(zK_Object* object);
void Deactivate(zK_Object* object);
// Direct children first, then (if recurse) each child's subtree in order. Looks candidates up in
// the name index rather than walking the tree, so the cost does not grow with the tree.
zK_Object* FindChild(const zK_Object* parent, const std::string& name, bool recurse);
zK_Object* ChildAt(const zK_Object* parent, size_t index);
// The object's transform composed with its parent chain.
VX40::TMat4 WorldMatrix(const zK_Object* object);
// True when a corner of either input rectangle lies inside the other's, both on screen.
bool Intersect(const zK_Object* a, const zK_Object* b);
// Deactivates first (so subclasses see OnDetach while whole), then destroys.
void DestroyObject(std::unique_ptr<zK_Object> object);

// Traversals.

// Stable sort of the children by pos_z; allocation-free.
void SortChildren(zK_Object* object);
// mode: 0 full transform, 1 scale and translation, 2 translation only, 3 none.
zK_DrawParams Compose(zK_Object* object, const zK_DrawParams& parentState, int mode);
void UpdateTree(zK_Object* object, const UpdateTime& time);
void DrawTree(zK_Object* object, zK_Render& renderer, const zK_DrawParams& parentState);
zK_Object* HitTree(zK_Object* object, const EngineEvent& event, zK_Object* found,
                   const zK_DrawParams& parentState);

// The process-wide hover and drag objects (non-owning; cleared when the object is destroyed).
zK_Object* HoverObject();
zK_Object* DragObject();
void SetHoverObject(zK_Object* object);
void SetDragObject(zK_Object* object);
