// The application object: root of everything the game shows, placed by the display mode; it owns
// the current level and the pause layers and performs level switches between updates.
#pragma once

#include "engine/frame/display_mode.h"
#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <memory>
#include <string>
#include <utility>

class nG_Level;
class nG_Profiles;
class zK_Sprite;

class nG_Application : public zK_Object, public zK_Listener
{
public:
    // Listens to its messages, registers the game script API, creates the profile manager and the
    // pause layers.
    nG_Application();
    // Discards the level, destroys the profile manager, stops listening.
    ~nG_Application() override;

    // Position and scale from the mode's offset and scale; the widescreen flag from the mode.
    void Place(const DisplayMode& mode);
    void StartLevel(const std::string& module, const std::string& trigger);
    // Destroys the level, then everything that belonged to it: triggers, timers, parked objects;
    // sounds fade out over two seconds.
    void DiscardLevel();
    void SetPaused(bool paused);

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    nG_Level* Level() const { return level_; }
    bool Paused() const { return paused_; }
    bool Widescreen() const { return widescreen_; }
    float LogicalWidth() const;
    zK_Sprite* PauseLayer(int index) const { return pauseLayers_[index]; }

private:
    nG_Level* level_ = nullptr; // a child of the application
    zK_Sprite* pauseLayers_[2] = {nullptr, nullptr};
    std::unique_ptr<nG_Profiles> profiles_;
    DisplayMode mode_;
    bool paused_ = false;
    bool widescreen_ = false;
    bool switchPending_ = false;
    std::pair<std::string, std::string> pendingSwitch_; // module, trigger
};

// The application while it exists (between the start hook and the close hook); null otherwise.
nG_Application* GetApplication();
