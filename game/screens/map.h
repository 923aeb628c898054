// The map: up to five illustrated screens of rooms with their markers, opened and closed by the map
// button, showing a location card on hover and travelling to a discovered room on click.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class nG_MapPopup;
class nG_MapScreen;
class zK_Texture;

// One room of a map screen: what the scripts told the map about it, and its objects on the screen.
struct nG_MapRoom
{
    std::string name;
    std::vector<std::string> tasks; // open task ids (string-table keys), no duplicates
    zK_ObjectLink button;           // "ng_map_" + name
    zK_ObjectLink undiscoveredMarker, objectiveMarker, hereMarker, lockedMarker;
    bool visited = false;
    bool current = false; // the player is in this room
    bool locked = false;
};

class nG_Map : public zK_Object, public zK_Listener
{
public:
    static constexpr int kScreenCount = 5;
    static constexpr float kFadeSpeed = 2.0f; // a full fade takes half a second

    explicit nG_Map(const std::string& mapName);
    ~nG_Map() override;

    void Update(const UpdateTime& time) override;
    void OnAttach() override;
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    bool Closing() const { return closing_; }
    float Fade() const { return fade_; }
    const std::string& CurrentScreen() const { return currentScreen_; }
    // Screen i (0 ... 4), wherever it is parked; null once it is gone.
    nG_MapScreen* Screen(int index) const;
    // The screen attached to the map, or null.
    nG_MapScreen* ShownScreen() const;
    nG_MapPopup* Popup() const;
    // Whether any of the screens has a room of that name.
    bool HasRoom(const std::string& room) const;
    zK_Object* ScreenHub() const { return hub_.get(); }

private:
    void PlaceLeftLayer();
    void Toggle();
    void FinishClosing();
    // Only the screen the map will open on keeps its pictures loaded.
    void HoldCurrentScreen();
    // Reports a room that none of the screens has, once per name.
    void CheckRoom(const std::string& room);

    bool closing_ = true;
    float fade_ = 0;
    std::string currentScreen_;
    std::array<zK_ObjectLink, kScreenCount> screens_;
    zK_ObjectLink leftLayer_, popup_, closeButton_, bottomCloseButton_;
    // Parked screens wait under the hub, which lives under the storage root (or here without a core).
    zK_ObjectLink hub_;
    std::unique_ptr<zK_Object> ownedHub_;
    std::set<std::string> reportedRooms_;
};

class nG_MapScreen : public zK_Object, public zK_Listener
{
public:
    // Reads "assets/interface/map/screen_<number>/screen.xml" and builds its rooms and background.
    nG_MapScreen(const std::string& screenName, int number, nG_Map* map, zK_Object* hub);
    ~nG_MapScreen() override;

    void OnMessage(int id, void* data) override;
    void RecomputeMarkers();

    const std::string& Folder() const { return folder_; }
    const std::vector<std::shared_ptr<nG_MapRoom>>& Rooms() const { return rooms_; }
    const nG_MapRoom* FindRoom(const std::string& room) const;
    // Attached to its map, rather than parked under the hub.
    bool Shown() const;
    // Keeps the pictures of the screen loaded while it is parked, so that the map opens on it without
    // reading a file; or lets them go. Pictures that are not there are left to report themselves when
    // the screen is shown.
    void HoldPictures(bool hold);

private:
    nG_MapRoom* Find(const std::string& room);
    void Load(const std::string& path);
    void AddRoom(const std::string& room, float x, float y);
    void Visit(const std::string& room);
    void Travel(const std::string& room);
    // Moves itself to the map when it is the named screen, else to the hub.
    void ShowIfNamed(const std::string& screen);
    // The messages of the map's own objects matter only to the map that made this screen, and only
    // while that map is part of the scene.
    bool Listening() const;

    std::string folder_;
    std::vector<std::shared_ptr<nG_MapRoom>> rooms_;
    std::vector<std::shared_ptr<zK_Texture>> held_;
    zK_ObjectLink background_, map_, hub_;
};
