// The menu button at the lower right: its press runs the game's menu trigger.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class nG_InterfButton;

class nG_BtnMenu : public zK_Object, public zK_Listener
{
public:
    explicit nG_BtnMenu(const std::string& ownerName);
    ~nG_BtnMenu() override;

    void OnAttach() override;
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    nG_InterfButton* Button() const;

private:
    // Keeps the button its distance to the right screen edge.
    void Place();

    zK_ObjectLink button_;
};
