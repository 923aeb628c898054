// Test support for videos: a headless GL surface, a scratch folder, clips made with ffmpeg, and
// the errors and subtitle messages the engine sends.
#pragma once

#include "engine/frame/mediator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class zK_Video;

namespace vfix {

struct Clip
{
    int width = 64, height = 48, frames = 20, fps = 25;
    std::string pixelFormat = "yuv420p"; // or yuv422p, yuv444p
};

struct Sample
{
    uint8_t y = 16, cb = 128, cr = 128;
};
// The Y'CbCr of a pixel of a frame.
using PixelFn = std::function<Sample(int frame, int x, int y)>;

// Frame k is a flat grey of luma 30 + 10 k: frames are told apart by their level.
Sample GreyRamp(int frame, int x, int y);
int RampLuma(int frame);

// Encodes the frames to Theora in Ogg with ffmpeg; fails the test when that does not work.
void MakeClip(const std::string& path, const Clip& clip, const PixelFn& pixel = GreyRamp);
// A .zalpha file of `frames` records, each width x height bytes given by `alpha`.
void MakeZAlpha(const std::string& path, int width, int height, int frames,
                const std::function<uint8_t(int frame, int x, int y)>& alpha);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A pixel of the video's current texture as stored: blue, green, red, alpha.
struct Bgra
{
    int b = 0, g = 0, r = 0, a = 0;
};
Bgra TexturePixel(zK_Video& video, int x, int y);
// True when the pixel is within `tolerance` levels of (r, g, b); reports the difference.
bool Near(const Bgra& pixel, int r, int g, int b, int tolerance = 4);

// Collects the errors and subtitle messages broadcast while it lives.
class Messages : public zK_Listener
{
public:
    Messages();
    ~Messages() override;
    void OnMessage(int id, void* data) override;

    std::vector<std::string> errors;
    std::vector<std::string> subtitles; // "show:<text>" or "hide"
};

} // namespace vfix
