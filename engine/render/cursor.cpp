/*
 * Keeps the engine's one cursor and animated-shape maker in file-level pointers, and registers the
 * standard shape table on a cursor. Each new cursor publishes itself and replaces any earlier one;
 * a destructor withdraws only the cursor that is still published.
 */
#include "engine/render/cursor.h"

#include "engine/scene/object.h"

namespace {
zK_Cursor* g_cursor = nullptr;
AnimatedShapeMaker g_animatedMaker = nullptr;

// One table row: the file name without extension, the offset from the pointer, and the
// standard-cursor id passed to AddShape.
struct EngineShape
{
    const char* name;
    int offsetX, offsetY;
    int systemCursorId;
};

// Arrow 32512, four-way move 32646, hand 32649: the classic standard-cursor ids.
const EngineShape kEngineShapes[] = {
    {"", 0, 0, 0},
    {"assets/cursors/cursor", 12, 23, 32512},
    {"assets/cursors/cursor_magglass", 4, 16, 32646},
    {"assets/cursors/cursor_get", 14, 18, 32649},
    {"assets/cursors/cursor_hand", 16, 20, 32649},
    {"assets/cursors/cursor_use", 23, 22, 32649},
    {"assets/cursors/cursor_down", -2, 4, 32646},
    {"assets/cursors/cursor_up", -2, 4, 32646},
    {"assets/cursors/cursor_left", 0, 0, 32646},
    {"assets/cursors/cursor_right", 0, 0, 32646},
    {"assets/cursors/cursor_finger", 17, 19, 32646},
};
} // namespace

CursorShape::CursorShape() = default;
CursorShape::~CursorShape() = default;
CursorShape::CursorShape(CursorShape&&) noexcept = default;
CursorShape& CursorShape::operator=(CursorShape&&) noexcept = default;

zK_Cursor::zK_Cursor()
{
    g_cursor = this;
}

zK_Cursor::~zK_Cursor()
{
    // A newer cursor may already have replaced this one, and clearing the pointer unconditionally
    // would orphan it.
    if (g_cursor == this)
        g_cursor = nullptr;
}

zK_Cursor* GetCursor()
{
    return g_cursor;
}

void AddEngineCursorShapes(zK_Cursor& cursor)
{
    // Rows are added in table order, so each shape's index equals its row: index 0 is the empty
    // entry and index 1 is the arrow selected below.
    for (const EngineShape& shape : kEngineShapes)
        cursor.AddShape(shape.name, shape.offsetX, shape.offsetY, shape.systemCursorId);
    cursor.Select(1);
}

void SetAnimatedShapeMaker(AnimatedShapeMaker maker)
{
    g_animatedMaker = maker;
}

AnimatedShapeMaker GetAnimatedShapeMaker()
{
    return g_animatedMaker;
}
