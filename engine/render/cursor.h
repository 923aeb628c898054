// The engine-drawn mouse cursor: shapes registered by number, drawn over the scene at the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

class zK_Object;
class zK_Render;

struct CursorShape
{
    bool animated = false;
    int offsetX = 0, offsetY = 0;      // where the object sits relative to the pointer
    std::unique_ptr<zK_Object> object; // sprite or animated sprite, or none
    void* systemCursor = nullptr;      // standard cursor handle, or none

    CursorShape();
    ~CursorShape();
    CursorShape(CursorShape&&) noexcept;
    CursorShape& operator=(CursorShape&&) noexcept;
};

class zK_Cursor
{
public:
    // Becomes the engine's cursor (GetCursor) until destroyed.
    zK_Cursor();
    virtual ~zK_Cursor();
    zK_Cursor(const zK_Cursor&) = delete;
    zK_Cursor& operator=(const zK_Cursor&) = delete;

    virtual void SetSystemMode(bool system) = 0;
    virtual bool GetSystemMode() const = 0;
    // Ignored for an index out of range or already current.
    virtual void Select(int index) = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual void Draw(zK_Render& renderer) = 0;
    virtual void Update(float dt) = 0;
    // Appends a shape: an animated sprite when name + ".xml" exists, else a sprite when
    // name + ".png" exists, else no object. Returns its index.
    virtual int AddShape(const std::string& name, int offsetX, int offsetY, int systemCursorId) = 0;

    // Set by the frame loop's event handling; cleared by the next position update.
    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool Hidden() const { return hidden_; }
    int Current() const { return current_; }
    float X() const { return x_; }
    float Y() const { return y_; }
    const std::vector<CursorShape>& Shapes() const { return shapes_; }

protected:
    float x_ = 0, y_ = 0;
    int current_ = -1;
    bool systemMode_ = false;
    bool hidden_ = false;
    std::vector<CursorShape> shapes_;
};

// The engine's cursor, or null when none exists.
zK_Cursor* GetCursor();

// Registers the engine's eleven standard shapes (index 0 empty, then "assets/cursors/..."), then
// selects shape 1.
void AddEngineCursorShapes(zK_Cursor& cursor);

// Animated shapes need the animated sprite: until it installs this maker, a shape with an ".xml"
// animation falls back to its ".png". The maker returns the object attached and playing "DoAnim".
using AnimatedShapeMaker = std::unique_ptr<zK_Object> (*)(const std::string& name);
void SetAnimatedShapeMaker(AnimatedShapeMaker maker);
AnimatedShapeMaker GetAnimatedShapeMaker();
