// The interface's two side panels, which keep to the screen edges on wide screens.
#pragma once

#include "engine/scene/object.h"

#include <string>

class zK_Sprite;

// A side panel: its "_l0" picture follows the logical screen's edge; it needs no updates.
class nG_InterfaceBgPanel : public zK_Object
{
public:
    void OnAttach() override;
    void Restore(bool flag) override;

protected:
    nG_InterfaceBgPanel(const std::string& panelName, const char* texture);
    // The x of the "_l0" picture for the logical width.
    virtual float EdgeX(float width) const = 0;
    void Place();
    zK_Sprite* AddPicture(const std::string& suffix, const char* texture, float x, float y, float z);

    zK_Sprite* edge_ = nullptr;
};

// The left panel, with the two "bgr_2" strips along the bottom.
class nG_InterfaceBg0 : public nG_InterfaceBgPanel
{
public:
    explicit nG_InterfaceBg0(const std::string& panelName);

protected:
    float EdgeX(float width) const override { return 512 - width / 2 + 70; }
};

class nG_InterfaceBg1 : public nG_InterfaceBgPanel
{
public:
    explicit nG_InterfaceBg1(const std::string& panelName);

protected:
    float EdgeX(float width) const override { return width / 2 + 512 - 70; }
};
