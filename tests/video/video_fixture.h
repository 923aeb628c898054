// Test support for videos: clips made with ffmpeg, pixels of a video's texture, and the errors and
// subtitle messages the engine sends; files and pixel comparison come from the shared test support.
#pragma once

#include "tests/support/error_log.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class zK_Video;

namespace vfix {

using namespace zk_test;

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

// A video object named "vid" on `res`, attached (so it opens its files), owned by the caller.
std::unique_ptr<zK_Video> OpenVideo(const std::string& res);
// Plays to the end (or 2 s of 0.02 s updates) and answers the frame it stopped on (the last is
// frames - 1).
int PlayOut(zK_Video& video);

// A pixel of the video's current texture as stored.
Bgra TexturePixel(zK_Video& video, int x, int y);
// Converted colours are compared within this many levels unless a test says otherwise.
constexpr int kTolerance = 4;

// Collects the errors (in `texts`) and subtitle messages broadcast while it lives.
class Messages : public ErrorLog
{
public:
    Messages();
    void OnMessage(int id, void* data) override;

    std::vector<std::string> subtitles; // "show:<text>" or "hide"
};

} // namespace vfix
