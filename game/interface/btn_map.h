// The map button at the lower right, with its swinging arrow and the puppet sitting on it.
#pragma once

#include "engine/scene/object.h"

#include <string>

class nG_InterfButton;
class nG_Puppet;
class zK_Sprite;

class nG_BtnMap : public zK_Object
{
public:
    explicit nG_BtnMap(const std::string& ownerName);

    void OnAttach() override;
    void Restore(bool flag) override;

    nG_InterfButton* Button() const;
    zK_Sprite* Arrow() const;
    nG_Puppet* Puppet() const;

private:
    // Keeps the button, arrow and puppet their distance to the right screen edge.
    void Place();

    zK_ObjectLink button_;
    zK_ObjectLink arrow_;
    zK_ObjectLink puppet_;
};
