// A sub-room: a close-up that grows out of a point of the current room and shrinks back into it.
#pragma once

#include "game/flow/room.h"

class nG_SubRoom : public nG_Room
{
public:
    nG_SubRoom();

    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    void Reset() override;
    void OnAttach() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    void Close(bool animated) override;
    // Renders the sub-room at full size into a texture of its own image size.
    void Snapshot() override;
    void SetState(RoomState state) override;

    int startX = 0, startY = 0; // start_x, start_y: where it grows from
    int endX = 0, endY = 0;     // end_x, end_y: where it rests

private:
    void SendMoved();
};
