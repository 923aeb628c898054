// The scene: the live origin root, the storage root, input routing, drag and drop.
#pragma once

#include <memory>

struct EngineEvent;
struct UpdateTime;
class zK_Object;
class zK_Render;

class Scene
{
public:
    Scene();  // creates "zk_origin" (activated) and "zk_storage"
    ~Scene();  // destroys the origin tree, then the storage tree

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
    // The pointer position in display pixels (drags start at it).
    void SetPointer(float x, float y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
