/*
 * Builds one captioned button as this object's child, keeps it a fixed inset from the left screen
 * edge, and turns the button's click message into a script trigger call. The constructor listens
 * for that message and the destructor drops every registration. Place runs at construction, attach
 * and restore, so a new screen width is picked up.
 */
#include "game/interface/btn_guide.h"

#include "engine/frame/engine_core.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"
#include "game/interface/btn_layout.h"

nG_BtnGuide::nG_BtnGuide(const std::string& ownerName)
{
    name = ownerName;
    const InterfButtonDesc desc =
        btn_layout::CaptionedDesc("assets/interface/main/guide_btn", "assets/interface/main/guide_btn_over",
                                  "interface_button_guide", 14, -13, 13);
    button_ = btn_layout::AddOwnerButton(*this, desc, 0, 70, MSG_GUIDE_CLICK);
    Place();
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_GUIDE_CLICK, this);
}

nG_BtnGuide::~nG_BtnGuide()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

nG_InterfButton* nG_BtnGuide::Button() const
{
    return static_cast<nG_InterfButton*>(button_.get());
}

void nG_BtnGuide::Place()
{
    // At the design width 1024 the button sits at x 86; at 1280 it moves to -42.
    if (zK_Object* button = button_.get())
        button->posX = btn_layout::FromLeftEdge(QueryAppWidth(), 86);
}

void nG_BtnGuide::OnAttach()
{
    zK_Object::OnAttach();
    Place();
}

void nG_BtnGuide::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place();
}

void nG_BtnGuide::OnMessage(int id, void*)
{
    if (id == MSG_GUIDE_CLICK && HasCore())
        GetCore().triggers().RunCall(name, "int_btn_guide_down");
}
