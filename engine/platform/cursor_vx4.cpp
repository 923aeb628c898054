/*
 * Keeps a list of cursor shapes, each an optional engine object plus a platform cursor, with
 * current_ marking the selected one. In system mode the platform cursor shows the selected shape's
 * cursor, and Draw and Update return at once. Otherwise Draw renders the shape's object at the
 * stored position plus its offset. AddShape builds shapes and returns their index for Select.
 */
#include "engine/platform/cursor_vx4.h"

#include "engine/frame/engine_types.h"
#include "engine/render/render.h"
#include "engine/scene/object.h"
#include "engine/scene/sprite.h"
#include "vxcore/platform.h"
#include "vxcore/system.h"

#include <sys/stat.h>

namespace {
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Turns backslashes into slashes and appends the extension when the name does not already contain
// it, so "cursors\arrow" becomes "cursors/arrow.xml".
std::string WithExtension(std::string name, const char* extension)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name.find(extension) == std::string::npos ? name + extension : name;
}
} // namespace

zK_Cursor_Vx4::zK_Cursor_Vx4()
{
    VX40::TPlatform::GetInstance()->ShowCursor(false);
}

zK_Cursor_Vx4::~zK_Cursor_Vx4() = default;

void zK_Cursor_Vx4::SetSystemMode(bool system)
{
    systemMode_ = system;
    // The platform's own cursor is hidden while the engine draws its shapes; in system mode it is
    // the only cursor, so it must show, with the current shape's standard cursor.
    VX40::TPlatform::GetInstance()->ShowCursor(system);
    if (system && current_ >= 0 && shapes_[size_t(current_)].systemCursor)
        VX40::vxSetCursor(shapes_[size_t(current_)].systemCursor);
}

void zK_Cursor_Vx4::Select(int index)
{
    // Out-of-range indices and reselecting the current shape change nothing.
    if (index < 0 || size_t(index) >= shapes_.size() || index == current_)
        return;
    current_ = index;
    void* systemCursor = shapes_[size_t(index)].systemCursor;
    if (systemMode_ && systemCursor)
        VX40::vxSetCursor(systemCursor);
}

void zK_Cursor_Vx4::SetPosition(float x, float y)
{
    x_ = x;
    y_ = y;
    // In system mode, the selected shape's cursor is set again whenever the platform reports none.
    if (systemMode_ && !VX40::vxGetCursor() && current_ >= 0 && shapes_[size_t(current_)].systemCursor)
        VX40::vxSetCursor(shapes_[size_t(current_)].systemCursor);
    hidden_ = false;
}

void zK_Cursor_Vx4::Draw(zK_Render& renderer)
{
    if (current_ < 0 || size_t(current_) >= shapes_.size() || systemMode_ || hidden_)
        return;
    CursorShape& shape = shapes_[size_t(current_)];
    if (!shape.object)
        return;
    renderer.Begin2d();
    // With the pointer at (100, 50) and offset (-8, -8), the object is drawn at (92, 42).
    shape.object->posX = x_ + float(shape.offsetX);
    shape.object->posY = y_ + float(shape.offsetY);
    DrawTree(shape.object.get(), renderer, zK_DrawParams());
    renderer.End2d();
}

void zK_Cursor_Vx4::Update(float dt)
{
    if (current_ < 0 || size_t(current_) >= shapes_.size() || systemMode_)
        return;
    CursorShape& shape = shapes_[size_t(current_)];
    if (!shape.animated || !shape.object)
        return;
    UpdateTime time;
    time.elapsed = dt;
    time.rawElapsed = dt;
    UpdateTree(shape.object.get(), time);
}

int zK_Cursor_Vx4::AddShape(const std::string& name, int offsetX, int offsetY, int systemCursorId)
{
    CursorShape shape;
    shape.offsetX = offsetX;
    shape.offsetY = offsetY;
    if (!name.empty())
    {
        AnimatedShapeMaker makeAnimated = GetAnimatedShapeMaker();
        // An animation is tried first, when a maker exists and the .xml file does; the maker gets
        // the name itself, not the converted path.
        if (makeAnimated && FileExists(WithExtension(name, ".xml")))
        {
            shape.object = makeAnimated(name);
            shape.animated = shape.object != nullptr;
        }
        // A .png sprite is the fallback. With neither file the shape keeps no object, so Draw
        // skips it while its platform cursor still works.
        if (!shape.object && FileExists(WithExtension(name, ".png")))
        {
            auto sprite = std::make_unique<zK_Sprite>();
            sprite->name = name;
            sprite->SetRes(name);
            Activate(sprite.get());
            shape.object = std::move(sprite);
        }
    }
    shape.systemCursor = VX40::vxLoadCursor(systemCursorId);
    shapes_.push_back(std::move(shape));
    return int(shapes_.size() - 1);
}
