#include "game/interface/modal_window.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"

namespace {
bool Within(const zK_Object* root, const zK_Object* object)
{
    for (; object; object = object->Parent())
        if (object == root)
            return true;
    return false;
}
} // namespace

nG_ModalWindow::nG_ModalWindow(const std::string& windowName)
{
    name = windowName;
    active = visible = input = false;
    if (zK_Mediator* mediator = GetMediator())
    {
        mediator->Listen(MSG_SHOW_MODAL_WINDOW, this);
        mediator->Listen(MSG_CLOSE_MODAL_WINDOW, this);
    }
}

nG_ModalWindow::~nG_ModalWindow()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

bool nG_ModalWindow::ShowModal(const std::string& module, const std::string& object,
                               const std::string& trigger, bool blocking)
{
    if (!HasCore() || object.empty())
        return false;
    Scene& scene = GetCore().scene();
    zK_Object* found = FindObject(scene, object);
    if (!found && !module.empty())
    {
        ModLoad(module);
        found = FindObject(scene, object);
    }
    if (!found)
    {
        ReportError("Warning: modal window could not find object \"%s\"!", object.c_str());
        return false;
    }
    const float z = ChildCount() > 0 ? Children().back()->posZ + 1 : 0;
    // The window itself, its ancestors and the roots cannot be held: the tree refuses the move.
    if (found->Parent() != this)
        Attach(scene, this, found);
    if (found->Parent() != this)
    {
        ReportError("Warning: modal window cannot hold \"%s\"!", object.c_str());
        return false;
    }
    found->posZ = z;
    SortChildren(this);
    // Up before the trigger runs, so that a trigger closing the window at once leaves it closed.
    blocking_ = blocking;
    active = visible = input = true;
    if (!trigger.empty())
        GetCore().triggers().RunCall(name, trigger);
    return true;
}

void nG_ModalWindow::CloseModal(const std::string& object)
{
    zK_Object* child = FindChild(this, object, false);
    if (!child || !HasCore())
        return;
    Attach(GetCore().scene(), GetCore().scene().Storage(), child);
    if (ChildCount() == 0)
        active = visible = input = false;
}

bool nG_ModalWindow::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state)
{
    const bool hit = zK_Object::HandleInput(event, alreadyHit, state);
    const bool childHit = alreadyHit && alreadyHit != this && Within(this, alreadyHit);
    // Queued like every call that input makes: a script answering it may close the window, which
    // must not change the tree while the event is still being routed through it.
    if (event.type == EngineEvent::MouseDown && HasCore())
        GetCore().triggers().QueueCall(name, kClickTrigger);
    return blocking_ || hit || childHit;
}

void nG_ModalWindow::OnMessage(int id, void* data)
{
    // Taken out of the interface and waiting for its destruction.
    if (!data || !IsAttached())
        return;
    switch (id)
    {
    case MSG_SHOW_MODAL_WINDOW: {
        const auto* message = static_cast<const ModalWindowMsg*>(data);
        ShowModal(message->module, message->object, message->trigger, message->blocking);
        return;
    }
    case MSG_CLOSE_MODAL_WINDOW:
        CloseModal(static_cast<const NameMsg*>(data)->name);
        return;
    default:
        return;
    }
}
