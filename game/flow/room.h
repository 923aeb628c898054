// A room: a full-screen location that cross-fades in over the previous one and runs its open and
// close calls as it settles.
#pragma once

#include "engine/scene/sprite.h"

#include <memory>
#include <string>

enum class RoomState : int
{
    Closed = 0,
    Opening = 1,
    Open = 2,
    Closing = 3,
};

class nG_Room : public zK_Sprite
{
public:
    static constexpr float kTransitionSeconds = 0.6f;

    nG_Room();

    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    void Reset() override;
    void Update(const UpdateTime& time) override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    // Runs the pre-open call at once; animated, it shows a snapshot fading in while the live room waits.
    virtual void Open(bool animated);
    // Runs the pre-close call at once; animated, the room stays drawn for the transition.
    virtual void Close(bool animated);
    virtual void ReservedRoom() {}
    // Renders the room with its children into a texture of the logical width.
    virtual void Snapshot();
    virtual void SetState(RoomState state);

    RoomState State() const { return state_; }
    float TransitionTime() const { return transitionTime_; }
    const std::shared_ptr<zK_Texture>& SnapshotTexture() const { return snapshot_; }

    std::string openCall;     // trg_open
    std::string closeCall;    // trg_close
    std::string preOpenCall;  // trg_preopen
    std::string preCloseCall; // trg_preclose

protected:
    // Runs the transition clock; true when this update may go on (the room has been drawn since Open).
    bool UpdateRoom(const UpdateTime& time);
    void ResetRoomFields();

    std::shared_ptr<zK_Texture> snapshot_;
    float transitionTime_ = 0;
    RoomState state_ = RoomState::Closed;
    // Cleared when opening starts and set by the next draw, so the transition clock starts with the
    // first frame the player sees rather than with a long loading frame.
    bool mayUpdate_ = true;
};
