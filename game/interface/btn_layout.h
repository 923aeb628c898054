// Where the interface's edge buttons sit on screens of any width, and the look their owners share.
#pragma once

#include "game/interface/interf_button.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace btn_layout {

constexpr int kCursorHand = 4;
constexpr float kHalfPi = 3.141592f / 2;

// The design screen is 1024 wide and centred on x 512; a wider one reaches (width - 1024) / 2
// further out on each side, so an inset measured from an edge keeps its distance to that edge.
inline float FromLeftEdge(float width, float inset)
{
    return 512 - width / 2 + inset;
}
inline float FromRightEdge(float width, float inset)
{
    return width / 2 + 512 - inset;
}

// The minigame buttons slide out from behind the left edge as they fade in: 54 units outside it
// when hidden, 54 inside it when fully shown.
inline float SlideX(float width, float alpha)
{
    return FromLeftEdge(width, -54) + 108 * std::sin(alpha * kHalfPi);
}

// A normal and a hover picture with a caption in the interface's parchment colour; no disabled look.
inline InterfButtonDesc CaptionedDesc(const char* normal, const char* hover, const char* textId, int fontSize,
                                      float textX, float textY)
{
    constexpr std::array<float, 3> parchment = {220 / 255.0f, 216 / 255.0f, 182 / 255.0f};
    InterfButtonDesc desc;
    desc.layer0Texture = normal;
    desc.layer1Texture = hover;
    desc.hoverCursor = kCursorHand;
    desc.textId = textId;
    desc.font = "assets/fonts/benguat_regular";
    desc.fontSize = fontSize;
    desc.textX = textX;
    desc.textY = textY;
    desc.color0 = parchment;
    desc.color1 = parchment;
    return desc;
}

// Builds the owner's button, named after it + "_b", at (x, y) with its click message, as its child.
inline nG_InterfButton* AddOwnerButton(zK_Object& owner, const InterfButtonDesc& desc, float x, float y,
                                       int clickMessage)
{
    auto button = std::make_unique<nG_InterfButton>(owner.name + "_b");
    button->Build(desc);
    button->posX = x;
    button->posY = y;
    button->clickMessage = clickMessage;
    nG_InterfButton* raw = button.get();
    AddChild(&owner, std::move(button));
    return raw;
}

} // namespace btn_layout
