// The frame round an open sub-room: eight pieces fitted to its drawn rectangle, a close button, and
// the sub-room's position, scale and fade followed as it zooms in and out.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <array>
#include <string>

class zK_Sprite;
class nG_InterfButton;
struct zK_Rect;

class nG_FrameSubroom : public zK_Object, public zK_Listener
{
public:
    static constexpr float kCornerInset = 18; // corner centres lie this far inside the rectangle
    static constexpr float kCorners = 136;    // the length of each side the corners cover
    static constexpr float kEdgeLength = 120; // the edge pictures' length, stretched over the rest
    using Pieces = std::array<zK_Sprite*, 8>;

    explicit nG_FrameSubroom(const std::string& frameName);
    ~nG_FrameSubroom() override;

    // Shows, hides and moves the frame with the sub-room's fade.
    void Follow(const zK_Object& subRoom);
    // Fits the pieces and the close button to the sub-room's rectangle in its own coordinates.
    void Layout(const zK_Rect& bounds);

    void OnMessage(int id, void* data) override;

    const Pieces& FramePieces() const { return pieces_; }
    nG_InterfButton* CloseButton() const { return closeButton_; }

private:
    Pieces pieces_{};
    nG_InterfButton* closeButton_ = nullptr;
};
