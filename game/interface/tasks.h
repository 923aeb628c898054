// The task panel of hidden-object scenes: lines grouped by room, rising over the inventory while the
// current room has an unfinished group, and asking for the group's reward once every line is struck.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class nG_Task;

class nG_Tasks : public zK_Object, public zK_Listener
{
public:
    enum State : int
    {
        Shown = 0,  // up or rising
        Hidden = 1, // down or sinking
    };
    struct TaskGroup
    {
        // The lines in order of addition; a line a script destroyed reads null and is skipped.
        std::vector<zK_ObjectLink> tasks;
        bool completed = false;
    };
    static constexpr float kSlideSpeed = 1.5f; // per second
    static constexpr const char* kHeaderName = "ng_inventory_header";

    explicit nG_Tasks(const std::string& panelName);
    ~nG_Tasks() override;

    void AddTask(const std::string& id, int count, const std::string& group, bool highlighted);
    void CompleteTask(const std::string& id);
    void UnmarkTask(const std::string& id);
    void SetCompleteData(const std::string& group, const std::string& object, const std::string& trigger);

    void Update(const UpdateTime& time) override;
    // The panel's update waits after every state change until it has been drawn once.
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    State GetState() const { return state_; }
    float Slide() const { return slide_; }
    const std::map<std::string, TaskGroup>& Groups() const { return groups_; }
    // The lines of a group that still exist; empty for an unknown group.
    std::vector<nG_Task*> Lines(const std::string& group) const;

private:
    std::string CurrentRoomName() const;
    bool RoomHasTasks(const std::string& room) const;
    void ChangeState(State state, bool inventoryInput);
    void Lower(float dt);
    void Place();
    void DeleteCompletedGroups();
    void PlayPlaceFlash(const nG_Task& line);
    // An unfinished line of the current room's group, picked at random; null when there is none.
    nG_Task* PickUnfinished() const;
    void CheatCollect(bool all);

    std::map<std::string, TaskGroup> groups_;
    std::map<std::string, std::pair<std::string, std::string>> completeData_; // reward object, close trigger
    State state_ = Hidden;
    float slide_ = -0.5f;
    bool drawnSinceChange_ = true;
    zK_ObjectLink effect_;
};
