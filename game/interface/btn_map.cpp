/*
 * Builds the map button with two decorations as children: an arrow sprite swinging on an angle
 * track over the button, and a puppet sitting above it. All three are kept through links, and
 * Place moves them together to the same inset from the right screen edge at construction, attach
 * and restore.
 */
#include "game/interface/btn_map.h"

#include "engine/scene/anim_track.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/btn_layout.h"
#include "game/interface/puppet.h"

#include <iterator>

namespace {

constexpr float kButtonY = 668;
constexpr float kPuppetOffsetX = -13;
constexpr int kAngleTrack = 7;
constexpr float kEaseInOut = 3;

// time, curve, angle: added to the arrow's own angle, so it swings between 0.3 and 0.8 radians.
const float kArrowSwing[] = {
    0.0f, kEaseInOut, 0.3f,  3.0f, kEaseInOut, 0.8f,  4.5f, kEaseInOut, 0.35f, 5.0f, kEaseInOut, 0.75f,
    6.0f, kEaseInOut, 0.45f, 6.7f, kEaseInOut, 0.65f, 7.3f, kEaseInOut, 0.3f,
};

} // namespace

nG_BtnMap::nG_BtnMap(const std::string& ownerName)
{
    name = ownerName;
    InterfButtonDesc desc;
    desc.layer0Texture = "assets/interface/main/map";
    desc.layer1Texture = "assets/interface/main/map_over";
    desc.hoverCursor = btn_layout::kCursorHand;
    nG_InterfButton* button = btn_layout::AddOwnerButton(*this, desc, 0, kButtonY, MSG_MAP_TOGGLE);
    button_ = button;

    auto arrow = std::make_unique<zK_Sprite>();
    arrow->name = name + "_arrow";
    arrow->SetRes("assets/interface/main/map_arrow");
    arrow->posY = kButtonY + 11;
    // The arrow's z is one above the button's and the puppet's two, so the arrow's z lies between
    // the other two.
    arrow->posZ = button->posZ + 1;
    arrow->input = false;
    // The count is in floats, 21 here: seven keys of time, curve and angle.
    StartTrack(arrow.get(), kAngleTrack, true, true, "", kArrowSwing, int(std::size(kArrowSwing)));
    arrow_ = arrow.get();
    AddChild(this, std::move(arrow));

    auto puppet = std::make_unique<nG_Puppet>(name + "_puppet");
    puppet->posY = kButtonY - 36;
    puppet->posZ = button->posZ + 2;
    puppet_ = puppet.get();
    AddChild(this, std::move(puppet));
    Place();
}

nG_InterfButton* nG_BtnMap::Button() const
{
    return static_cast<nG_InterfButton*>(button_.get());
}

zK_Sprite* nG_BtnMap::Arrow() const
{
    return static_cast<zK_Sprite*>(arrow_.get());
}

nG_Puppet* nG_BtnMap::Puppet() const
{
    return static_cast<nG_Puppet*>(puppet_.get());
}

void nG_BtnMap::Place()
{
    // At width 1024 the button and arrow sit at x 954 and the puppet at 941; at 1280 all three
    // move 128 to the right.
    const float x = btn_layout::FromRightEdge(QueryAppWidth(), 70);
    if (zK_Object* button = button_.get())
        button->posX = x;
    if (zK_Object* arrow = arrow_.get())
        arrow->posX = x;
    if (zK_Object* puppet = puppet_.get())
        puppet->posX = x + kPuppetOffsetX;
}

void nG_BtnMap::OnAttach()
{
    zK_Object::OnAttach();
    Place();
}

void nG_BtnMap::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place();
}
