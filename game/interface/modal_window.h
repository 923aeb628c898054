// The modal window: lifts scene objects (typically a panel loaded from a module) above the whole
// interface and, while blocking, keeps every click from the scene and the panels below it.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class nG_ModalWindow : public zK_Object, public zK_Listener
{
public:
    static constexpr const char* kClickTrigger = "ng_modalwindow_click";

    explicit nG_ModalWindow(const std::string& windowName);
    ~nG_ModalWindow() override;

    // Lifts the object above what the window holds already, loading its module when the object does
    // not exist yet, then runs the trigger; false when there is still no such object to lift.
    bool ShowModal(const std::string& module, const std::string& object, const std::string& trigger,
                   bool blocking);
    // Parks the named child back in storage; the window goes once it holds nothing.
    void CloseModal(const std::string& object);

    // Every press runs the click trigger; a blocking window takes every event for itself.
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;

    bool Blocking() const { return blocking_; }

private:
    bool blocking_ = true;
};
