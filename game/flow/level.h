// A level: one loaded game state with its rooms, the interface, the sub-room backdrop and the
// level's own overlays; it answers the room messages of scripts and interface parts.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class zK_Sprite;
class nG_Room;
class nG_SubRoom;
class nG_InterfButton;
class nG_CheatHighlight;
class nG_Interface;

class nG_Level : public zK_Object, public zK_Listener
{
public:
    // Sets up the members, loads the module and queues the start trigger with sender "ng_level".
    nG_Level(const std::string& module, const std::string& trigger);
    // Saves the current profile once the level has run at least two updates.
    ~nG_Level() override;

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    void SwitchRoom(const std::string& name, bool animated);
    void OpenSubRoom(const std::string& name, int startX, int startY, int endX, int endY, bool animated);
    void CloseSubRoom(bool animated);
    // Renders the current room, blurred, into the backdrop behind a sub-room or dialog.
    void RenderBackdrop();

    nG_Room* CurrentRoom() const;
    nG_Room* WaitingRoom() const;
    nG_SubRoom* SubRoom() const;
    zK_Object* RoomsHub() const;
    bool BackdropOn() const { return backdropOn_; }
    float BackdropTime() const { return backdropTime_; }
    bool Restoring() const { return updates_ < 2; }

private:
    void SetUp();
    void SubRoomCleanUp();
    void ParkRoom(nG_Room* room);
    void FollowWithCheatHighlight(zK_Object* target);
    void MapCheatKey(int key);
    void MoveBackdrop(float elapsed);

    zK_ObjectLink roomsHub_;
    zK_Object* internal_ = nullptr;
    nG_Interface* interface_ = nullptr;
    zK_Sprite* black_ = nullptr;
    zK_Sprite* backdrop_ = nullptr;
    nG_InterfButton* closeButton_ = nullptr;
    nG_CheatHighlight* cheatHighlight_ = nullptr;
    // Rooms live in the tree (the hub or the internal container); links read null once one is destroyed.
    zK_ObjectLink current_;
    zK_ObjectLink waiting_;
    zK_ObjectLink subRoom_;
    bool backdropOn_ = false;
    float backdropTime_ = 0;
    bool subRoomCloseBlocked_ = false;
    bool autoSave_ = false;
    int updates_ = 0; // counted up to 2
};
