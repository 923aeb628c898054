// The interface panel: three layers holding the registered children (panels, buttons, dialogs),
// the children's script ids, and the bottom layer's fade.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class nG_Interface : public zK_Object, public zK_Listener
{
public:
    enum Layer : int
    {
        Bottom = 0, // "_l0": fades with ManageInterface, stops with PauseLevel
        Middle = 1, // "_l1": stops with PauseLevel
        Top = 2,    // "_l2": always runs
    };
    using Factory = std::function<std::unique_ptr<zK_Object>(const std::string& name)>;
    struct ChildEntry
    {
        std::string name;
        Factory factory; // empty while the child's class does not exist yet: adding it does nothing
        Layer layer;
    };
    static constexpr float kFadeSpeed = 4.0f; // alpha per second

    // Builds the layers, publishes the children's script globals and adds every child.
    nG_Interface();
    ~nG_Interface() override;

    void AddChildById(int id);
    void RemoveChildById(int id);
    void SetChildInputById(int id, bool flag);

    void Update(const UpdateTime& time) override;
    void OnMessage(int id, void* data) override;

    zK_Object* LayerObject(Layer layer) const { return layers_[layer]; }
    float FadeAlpha() const { return fadeAlpha_; }
    bool Hidden() const { return hidden_; }

private:
    void SetUp();
    zK_Object* FindRegistered(int id) const;
    void SetBottomAlpha(float alpha);

    zK_Object* layers_[3] = {nullptr, nullptr, nullptr};
    std::map<int, ChildEntry> registry_;
    std::vector<std::unique_ptr<zK_Object>> removed_; // children taken out, freed at the next update
    float fadeAlpha_ = 1.0f;
    bool hidden_ = false;
};
