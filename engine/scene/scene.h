// The scene: the live origin root, the storage root, input routing, drag and drop.
#pragma once

#include <memory>
#include <string>

struct EngineEvent;
struct UpdateTime;
class zK_Object;
class zK_Render;

class Scene
{
public:
    Scene();  // creates "zk_origin" (activated) and "zk_storage"
    ~Scene(); // destroys the origin tree, then the storage tree
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    zK_Object* Origin();
    zK_Object* Storage();

    // Routes an engine event to the topmost object under the pointer (hover, drag and drop).
    void RouteInput(EngineEvent& event);
    // Drop settlement, then the update of the origin tree.
    void Update(const UpdateTime& time);
    // Draws the origin tree with an identity parent state.
    void Draw(zK_Render& renderer);
    // Destroys everything parked under the storage root.
    void ClearStorage();
    // The pointer position in display pixels (drags start at it); every routed pointer event sets it.
    void SetPointer(float x, float y);
    float PointerX() const;
    float PointerY() const;

    // Starts dragging the object from the pointer position, as a press on a draggable object does.
    void StartDrag(zK_Object* object);
    // Drops the drag object: queues its event_dragdrop and marks the drop pending; nothing without a drag.
    void Drop();
    // The drop being settled does not end the drag.
    void KeepDrag();
    bool DropPending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The origin root for "zk_origin", else a search below it; then the storage root and its subtree.
zK_Object* FindObject(Scene& scene, const std::string& name);
// AddChild, then Activate when the parent is live, or Deactivate when it is parked in storage.
void Attach(Scene& scene, zK_Object* parent, zK_Object* child);
// The same for a fresh object; on refusal the object stays in `child`.
bool Attach(Scene& scene, zK_Object* parent, std::unique_ptr<zK_Object>&& child);
