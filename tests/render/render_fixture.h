// Shared test fixtures: a headless GL surface, a scratch data folder, PNG files, the error log.
#pragma once

#include "engine/frame/mediator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr int kScreenWidth = 256, kScreenHeight = 256;

// Writes an RGBA PNG; `argb` holds width * height pixels as 0xAARRGGBB, rows top first.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// A width x height PNG of one colour.
void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);
void WriteText(const std::string& path, const std::string& text);
void MakeFolder(const std::string& path);

// Collects the texts reported through ReportError while it lives.
class ErrorLog : public zK_Listener
{
public:
    ErrorLog();
    ~ErrorLog() override;
    void OnMessage(int id, void* data) override;
    int Count(const std::string& text) const;

    std::vector<std::string> texts;
};

// Pixel of the current colour buffer as (b, g, r, a), (0, 0) being the top-left corner.
struct Bgra
{
    int b = 0, g = 0, r = 0, a = 0;
};
Bgra ReadPixel(int x, int y);
bool Near(const Bgra& actual, int r, int g, int b, int tolerance = 3);

} // namespace fixture
