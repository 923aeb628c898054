// The strategy-guide button at the upper left: its press runs the trigger that opens the guide.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class nG_InterfButton;

class nG_BtnGuide : public zK_Object, public zK_Listener
{
public:
    explicit nG_BtnGuide(const std::string& ownerName);
    ~nG_BtnGuide() override;

    void OnAttach() override;
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    nG_InterfButton* Button() const;

private:
    // Keeps the button its distance to the left screen edge.
    void Place();

    zK_ObjectLink button_;
};
