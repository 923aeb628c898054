/*
 * Builds the two side panels of the interface. Each panel has an edge picture, "_l0" at y 729,
 * whose x comes from the subclass's EdgeX for the current application width. That x is recomputed
 * at construction, on attach and on restore. The left panel also adds two "bgr_2" strips, one of
 * them mirrored. Panels start inactive.
 */
#include "game/interface/interface_bg.h"

#include "engine/scene/sprite.h"
#include "game/flow/messages.h"

nG_InterfaceBgPanel::nG_InterfaceBgPanel(const std::string& panelName, const char* texture)
{
    name = panelName;
    active = false;
    edge_ = AddPicture("_l0", texture, 0, 729, 0);
}

zK_Sprite* nG_InterfaceBgPanel::AddPicture(const std::string& suffix, const char* texture, float x, float y,
                                           float z)
{
    auto picture = std::make_unique<zK_Sprite>();
    picture->name = name + suffix;
    picture->SetRes(texture);
    picture->posX = x;
    picture->posY = y;
    picture->posZ = z;
    zK_Sprite* raw = picture.get();
    AddChild(this, std::move(picture));
    return raw;
}

void nG_InterfaceBgPanel::Place()
{
    // For a width of 1024, the left edge lands at 70 and the right edge at 954. For a width of
    // 1366, they land at -101 and 1125.
    edge_->posX = EdgeX(QueryAppWidth());
}

void nG_InterfaceBgPanel::OnAttach()
{
    zK_Object::OnAttach();
    Place();
}

void nG_InterfaceBgPanel::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place();
}

nG_InterfaceBg0::nG_InterfaceBg0(const std::string& panelName)
    : nG_InterfaceBgPanel(panelName, "assets/interface/main/left_layer")
{
    zK_Sprite* left = AddPicture("_layer0", "assets/interface/main/bgr_2", 47, 752, -1);
    // A horizontal scale of -1 mirrors the left strip.
    left->scaleX = -1;
    AddPicture("_layer1", "assets/interface/main/bgr_2", 977, 752, -1);
    Place();
}

nG_InterfaceBg1::nG_InterfaceBg1(const std::string& panelName)
    : nG_InterfaceBgPanel(panelName, "assets/interface/main/right_layer")
{
    Place();
}
