// The cursor on the platform: shapes drawn by the engine, or the platform's standard cursors.
#pragma once

#include "engine/render/cursor.h"

class zK_Cursor_Vx4 : public zK_Cursor
{
public:
    // Hides the platform's own cursor.
    zK_Cursor_Vx4();
    ~zK_Cursor_Vx4() override;

    void SetSystemMode(bool system) override;
    bool GetSystemMode() const override { return systemMode_; }
    void Select(int index) override;
    void SetPosition(float x, float y) override;
    void Draw(zK_Render& renderer) override;
    void Update(float dt) override;
    int AddShape(const std::string& name, int offsetX, int offsetY, int systemCursorId) override;
};
