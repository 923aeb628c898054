/*
 * Groups task lines by room name and slides the panel up while the current room has an unfinished
 * group, and down otherwise. Messages add lines, strike them, drop highlights, store reward data,
 * answer queries and drive the cheat collection. Each state change clears drawnSinceChange_, and
 * Update does nothing until Draw has set it again. Completed groups are deleted only once the
 * panel is fully lowered, and rewards are sent after all loops over the groups have finished.
 */
#include "game/interface/tasks.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/script/trigger_manager.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/interface/task.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Track indexes handed to StartTrack by PlayPlaceFlash.
constexpr int kScaleXTrack = 4;
constexpr int kScaleYTrack = 5;
constexpr int kAlphaTrack = 8;
constexpr float kEase = zK_AnimTrack::CURVE_EASE_IN_OUT;
constexpr float kPi = 3.141592f;
constexpr int kColumns = 4;
constexpr int kMulCopies = 10; // "<base>_mul0" ... "<base>_mul9"

// Attaches through the core's scene when a core exists; otherwise it falls back to a plain
// AddChild.
void Adopt(zK_Object* parent, std::unique_ptr<zK_Object> child)
{
    if (HasCore())
        Attach(GetCore().scene(), parent, std::move(child));
    else
        AddChild(parent, std::move(child));
}

// Only an object that still has a parent is removed and destroyed; a detached or null object is
// left alone.
void Destroy(zK_Object* object)
{
    if (object && object->Parent())
        DestroyObject(RemoveChild(object->Parent(), object, false));
}

nG_Task* LineOf(const zK_ObjectLink& link)
{
    return static_cast<nG_Task*>(link.get());
}

// Stays false when no listener answers the message.
bool QueryRestoring()
{
    bool restoring = false;
    SendMessage(MSG_LEVEL_RESTORING, &restoring);
    return restoring;
}

void SendInventoryInput(bool flag)
{
    SendMessage(MSG_INVENTORY_INPUT, &flag);
}

void SendCollectorEffects(bool flag)
{
    SendMessage(MSG_COLLECTOR_EFFECTS, &flag);
}

// Clicks, as the player would, the scene objects that a line's id names: "<prefix>_<base>" stands for
// the object "<base>" or its interchangeable copies "<base>_mul0" ... "<base>_mul9". Objects already
// taken into the interface (being collected) are passed over. Touches no panel state: a fired
// trigger may remove the panel itself.
void ClickLineObjects(const std::string& taskId, bool all, const zK_ObjectLink& bottomLayer)
{
    if (!HasCore())
        return;
    // For example, "task_key" gives "key" and "a_b_c" gives "b_c". With no "_", find returns npos,
    // npos + 1 wraps to 0, and the whole id is used.
    const std::string base = taskId.substr(taskId.find('_') + 1); // the whole id when it has no "_"
    // Copy -1 stands for the plain base name; copies 0 to 9 add the "_mulN" suffix.
    for (int copy = -1; copy < kMulCopies; ++copy)
    {
        std::string objectName = base;
        if (copy >= 0)
        {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_mul%d", copy);
            objectName += suffix;
        }
        zK_Object* object = FindObject(GetCore().scene(), objectName);
        if (!object || object->events[zK_Object::EV_MDOWN].empty())
            continue;
        const zK_Object* layer = bottomLayer.get();
        // An object whose grandparent is the panel's parent layer has already been taken into the
        // interface.
        if (layer && object->Parent() && object->Parent()->Parent() == layer)
            continue;
        const std::string sender = object->name;
        const std::string call = object->events[zK_Object::EV_MDOWN];
        // In single mode, only the first clickable object is clicked, then the function returns.
        if (!all)
        {
            GetCore().triggers().RunCall(sender, call);
            return;
        }
        // Collecting everything at once would light a sparkle on every object; they are skipped.
        SendCollectorEffects(false);
        GetCore().triggers().RunCall(sender, call);
        SendCollectorEffects(true);
    }
}
} // namespace

nG_Tasks::nG_Tasks(const std::string& panelName)
{
    name = panelName;
    posX = 512;
    posY = 1536; // off screen until the first slide places it
    visible = false;

    auto header = std::make_unique<zK_Text>(kHeaderName);
    header->SetRes("assets/fonts/benguat_regular");
    header->SetFontSize(14);
    header->params.red = 220 / 255.0f;
    header->params.green = 216 / 255.0f;
    header->params.blue = 182 / 255.0f;
    header->input = false;
    header->posY = -24;
    header->posZ = 1;
    header->SetText("interface_tasks_header");
    AddChild(this, std::move(header));

    auto back = std::make_unique<zK_Sprite>();
    back->name = name + "_bg";
    back->SetRes("assets/interface/inventory_tasks/back");
    back->input = false;
    back->posZ = 0;
    AddChild(this, std::move(back));

    auto effect = std::make_unique<zK_Sprite>();
    effect->name = name + "_effect";
    effect->SetRes("assets/interface/inventory_tasks/place");
    effect->input = false;
    effect->visible = false;
    effect->params.blendMode = 2;
    effect_ = zK_ObjectLink(effect.get());
    AddChild(this, std::move(effect));

    if (zK_Mediator* mediator = GetMediator())
        for (int id :
             {MSG_ADD_TASK, MSG_TASKS_COMPLETE_DATA, MSG_COMPLETE_TASK, MSG_IS_REWARD_OBJECT, MSG_TASKS_SHOWN,
              MSG_CHEAT_COLLECT_ALL, MSG_UNMARK_TASK, MSG_CHEAT_COLLECT_ONE, MSG_HINT_TASK})
            mediator->Listen(id, this);
}

nG_Tasks::~nG_Tasks()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

std::vector<nG_Task*> nG_Tasks::Lines(const std::string& group) const
{
    std::vector<nG_Task*> lines;
    const auto found = groups_.find(group);
    if (found != groups_.end())
        for (const zK_ObjectLink& link : found->second.tasks)
            if (nG_Task* line = LineOf(link))
                lines.push_back(line);
    return lines;
}

void nG_Tasks::AddTask(const std::string& id, int count, const std::string& group, bool highlighted)
{
    auto line = std::make_unique<nG_Task>(id, count, highlighted);
    TaskGroup& entry = groups_[group];
    auto& tasks = entry.tasks;
    // Links to lines that were already destroyed are dropped first, so the new line takes the
    // first free slot in the grid.
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const zK_ObjectLink& l) { return !l; }),
                tasks.end());
    const int index = int(tasks.size());
    tasks.push_back(zK_ObjectLink(line.get()));
    // Adding a line reopens a group that had been completed.
    entry.completed = false;

    // Four columns at -260, -87, 86 and 260, as many rows as needed.
    line->posX = float((index % kColumns) * 520 / 3 - 260);
    line->posY = float(12 + 21 * (index / kColumns));
    line->posZ = 5;
    Adopt(this, std::move(line));
}

void nG_Tasks::CompleteTask(const std::string& id)
{
    // While a level is being restored, lines are struck without the place flash.
    const bool restoring = QueryRestoring();
    std::vector<HoRewardMsg> rewards;
    for (auto& [key, group] : groups_)
    {
        bool matched = false;
        for (const zK_ObjectLink& link : group.tasks)
        {
            nG_Task* line = LineOf(link);
            // A struck line is not found twice: completing it again changes nothing.
            if (!line || line->TaskId() != id || line->Done())
                continue;
            if (!restoring)
                PlayPlaceFlash(*line);
            line->Find();
            matched = true;
        }
        // Skipping groups that had no match or were already completed means each group yields at
        // most one reward.
        if (!matched || group.completed)
            continue;
        // Links to destroyed lines count as done.
        const bool allDone = std::all_of(group.tasks.begin(), group.tasks.end(), [](const zK_ObjectLink& l) {
            return !LineOf(l) || LineOf(l)->Done();
        });
        if (!allDone)
            continue;
        group.completed = true;
        // The panel starts lowering and inventory input returns; visible stays true so the slide
        // down can be seen.
        ChangeState(Hidden, true);
        visible = true;
        HoRewardMsg reward;
        const auto data = completeData_.find(key);
        if (data != completeData_.end())
            reward = HoRewardMsg{data->second.first, data->second.second};
        rewards.push_back(reward);
    }
    // Sent last: whoever presents the reward may run scripts that change or remove this panel.
    for (HoRewardMsg& reward : rewards)
        SendMessage(MSG_HO_REWARD, &reward);
}

void nG_Tasks::UnmarkTask(const std::string& id)
{
    for (auto& [key, group] : groups_)
        for (const zK_ObjectLink& link : group.tasks)
            if (nG_Task* line = LineOf(link); line && line->TaskId() == id)
                line->SetHighlighted(false);
}

void nG_Tasks::SetCompleteData(const std::string& group, const std::string& object,
                               const std::string& trigger)
{
    // A second call for the same group replaces the earlier object and trigger.
    completeData_[group] = {object, trigger};
}

void nG_Tasks::PlayPlaceFlash(const nG_Task& line)
{
    zK_Object* effect = effect_.get();
    if (!effect)
        return;
    // The flash is moved onto the line and shown; Update hides it again once its tracks have run
    // out.
    effect->posX = line.posX;
    effect->posY = line.posY;
    effect->posZ = 10;
    effect->visible = true;
    const float alpha[] = {0, kEase, 0, 0.3f, kEase, 1.0f, 0.6f, kEase, 0};
    const float scale[] = {0, kEase, 1.0f, 0.6f, kEase, 1.6f};
    StartTrack(effect, kAlphaTrack, false, false, "", alpha, 9);
    StartTrack(effect, kScaleXTrack, false, false, "", scale, 6);
    StartTrack(effect, kScaleYTrack, false, false, "", scale, 6);
}

std::string nG_Tasks::CurrentRoomName() const
{
    zK_Object* room = nullptr;
    SendMessage(MSG_CURRENT_ROOM, &room);
    // An unanswered query gives an empty name, which finds a group only if one was added under an
    // empty name.
    return room ? room->name : std::string();
}

bool nG_Tasks::RoomHasTasks(const std::string& room) const
{
    const auto found = groups_.find(room);
    // A completed group counts as having no tasks even before it is deleted, so the panel lowers.
    if (found == groups_.end() || found->second.completed)
        return false;
    const auto& tasks = found->second.tasks;
    return std::any_of(tasks.begin(), tasks.end(), [](const zK_ObjectLink& l) { return bool(l); });
}

void nG_Tasks::ChangeState(State state, bool inventoryInput)
{
    state_ = state;
    // Update stays idle until Draw has run once after the change.
    drawnSinceChange_ = false;
    SendInventoryInput(inventoryInput);
}

void nG_Tasks::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (!drawnSinceChange_)
        return;
    const float dt = time.elapsed;
    const std::string room = CurrentRoomName();
    const bool hasTasks = RoomHasTasks(room);
    if (state_ == Shown)
    {
        // The slide is clamped at 1, which CheatCollect relies on when it checks for an exact 1.0.
        slide_ = std::min(1.0f, slide_ + kSlideSpeed * dt);
        Place();
        if (!hasTasks)
        {
            ChangeState(Hidden, true);
            visible = true;
        }
    }
    else if (hasTasks)
    {
        // The panel rises, inventory input is turned off, and only the current room's lines are
        // made visible.
        ChangeState(Shown, false);
        visible = true;
        for (auto& [key, group] : groups_)
            for (const zK_ObjectLink& link : group.tasks)
                if (nG_Task* line = LineOf(link))
                    line->visible = key == room;
    }
    else
    {
        Lower(dt);
    }
    if (zK_Object* effect = effect_.get(); effect && effect->visible && effect->tracks.empty())
        effect->visible = false;
}

void nG_Tasks::Lower(float dt)
{
    // The panel starts below its rest position, so the first rise comes from further down; it is only
    // lowered from above.
    if (slide_ > 0)
    {
        slide_ = std::max(0.0f, slide_ - kSlideSpeed * dt);
        Place();
    }
    // Completed groups are deleted only at slide 0, so their lines vanish while the panel is out
    // of sight.
    if (slide_ > 0)
        return;
    visible = false;
    DeleteCompletedGroups();
}

void nG_Tasks::Place()
{
    // Slide 0 gives posY 839, slide 1 gives 697, and slide 0.5 gives about 839 - 142 × 0.707 ≈
    // 739.
    posY = 839 - 142 * std::sin(slide_ * kPi / 2);
}

void nG_Tasks::DeleteCompletedGroups()
{
    for (auto group = groups_.begin(); group != groups_.end();)
    {
        if (!group->second.completed)
        {
            ++group;
            continue;
        }
        completeData_.erase(group->first);
        // The lines are moved out and the group is erased before any line is destroyed, so
        // destruction never sees the map entry.
        std::vector<zK_ObjectLink> lines = std::move(group->second.tasks);
        group = groups_.erase(group);
        for (const zK_ObjectLink& link : lines)
            Destroy(link.get());
    }
}

void nG_Tasks::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    zK_Object::Draw(renderer, state);
    // This marks that the state set by the last ChangeState has reached the screen.
    drawnSinceChange_ = true;
}

nG_Task* nG_Tasks::PickUnfinished() const
{
    const std::vector<nG_Task*> lines = Lines(CurrentRoomName());
    // Returning null when every line is struck keeps the retry loop below from spinning forever.
    if (std::none_of(lines.begin(), lines.end(), [](const nG_Task* line) { return !line->Done(); }))
        return nullptr;
    for (;;)
    {
        // Picks lines at random until it finds an unfinished one; the check above ensures there is
        // one.
        nG_Task* line = lines[size_t(std::rand()) % lines.size()];
        if (!line->Done())
            return line;
    }
}

void nG_Tasks::CheatCollect(bool all)
{
    // Works only while the panel is shown and fully risen.
    if (state_ != Shown || slide_ != 1.0f)
        return;
    std::vector<std::string> ids;
    if (all)
    {
        const std::vector<nG_Task*> lines = Lines(CurrentRoomName());
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (!(*line)->Done())
                ids.push_back((*line)->TaskId());
    }
    else if (const nG_Task* line = PickUnfinished())
    {
        ids.push_back(line->TaskId());
    }
    // The parent link and the id strings are taken before any click, because a fired trigger may
    // remove the panel and its lines.
    const zK_ObjectLink bottomLayer(Parent());
    for (const std::string& id : ids)
        ClickLineObjects(id, all, bottomLayer);
}

void nG_Tasks::OnMessage(int id, void* data)
{
    switch (id)
    {
    case MSG_ADD_TASK:
        if (const auto* task = static_cast<const TaskMsg*>(data))
            AddTask(task->id, task->count, task->group, task->highlighted);
        return;
    case MSG_TASKS_COMPLETE_DATA:
        if (const auto* entry = static_cast<const TasksCompleteDataMsg*>(data))
            SetCompleteData(entry->group, entry->rewardObject, entry->closeTrigger);
        return;
    case MSG_COMPLETE_TASK:
        if (const auto* task = static_cast<const NameMsg*>(data))
            CompleteTask(task->name);
        return;
    case MSG_UNMARK_TASK:
        if (const auto* task = static_cast<const NameMsg*>(data))
            UnmarkTask(task->name);
        return;
    case MSG_IS_REWARD_OBJECT:
        // Marks the queried name as a reward object when it matches any group's stored reward
        // object; otherwise the flag is left untouched.
        if (auto* query = static_cast<RewardQueryMsg*>(data))
            for (const auto& [group, entry] : completeData_)
                if (entry.first == query->name)
                    query->reward = true;
        return;
    case MSG_TASKS_SHOWN:
        if (data)
            *static_cast<bool*>(data) = state_ != Hidden;
        return;
    case MSG_HINT_TASK:
        if (data)
            if (const nG_Task* line = PickUnfinished())
                *static_cast<std::string*>(data) = line->TaskId();
        return;
    case MSG_CHEAT_COLLECT_ALL:
        CheatCollect(true);
        return;
    case MSG_CHEAT_COLLECT_ONE:
        CheatCollect(false);
        return;
    default:
        return;
    }
}
