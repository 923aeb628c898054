// Typing costs: one keystroke into a 32-character name field (at the end and in the middle), and a
// subtitle line changing on the cut-scene frame's line, each until GL has finished the upload.
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/render/resource_cache.h"
#include "engine/text/font.h"
#include "engine/text/text.h"
#include "game/screens/subtitles.h"
#include "game/screens/text_edit.h"
#include "vxcore/platform.h"
#include "vxcore/renderer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The demo game's folder, found from this file's place in the source tree.
std::string DemoFolder()
{
    return std::string(ZK_SOURCE_DIR) + "/games/demo";
}

void Finish()
{
    VX40::TRenderer::GetInstance()->Finish();
}

bool Send(nG_TextEdit& edit, int type, int code)
{
    EngineEvent event;
    event.type = type;
    (type == EngineEvent::Char ? event.character : event.key) = code;
    return edit.HandleInput(event, nullptr, zK_DrawParams());
}

// A 31-character name; every iteration types the 32nd character and takes it back: two keystrokes.
void TypeInto32CharacterLine(benchmark::State& state, int caretFromEnd)
{
    nG_TextEdit edit;
    edit.SetRes("assets/fonts/dejavu_sans");
    edit.SetFontSize(32);
    Activate(&edit);
    const std::string name = "Zoe Marchetti Lindqvist Orrin Q";
    std::string letters;
    for (char c : name)
        if (c != ' ')
            letters += c;
    while (letters.size() < 31)
        letters += 'x';
    edit.SetText(letters);
    for (int i = 0; i < caretFromEnd; ++i)
        Send(edit, EngineEvent::KeyDown, nG_TextEdit::kKeyLeft);
    for (auto _ : state)
    {
        Send(edit, EngineEvent::Char, 0xEB); // ë
        Finish();
        Send(edit, EngineEvent::KeyDown, nG_TextEdit::kKeyBackspace);
        Finish();
    }
    // Seconds per keystroke.
    state.counters["per_keystroke"] = benchmark::Counter(
        2.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["length"] = edit.Length() + 1;
    Deactivate(&edit);
}

void BM_KeystrokeAtEndOf32CharacterLine(benchmark::State& state)
{
    TypeInto32CharacterLine(state, 0);
}
BENCHMARK(BM_KeystrokeAtEndOf32CharacterLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_KeystrokeInMiddleOf32CharacterLine(benchmark::State& state)
{
    TypeInto32CharacterLine(state, 16);
}
BENCHMARK(BM_KeystrokeInMiddleOf32CharacterLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A cue replacing the shown one, as a video announces it, then the frame's update of the line.
void BM_SubtitleLineChange(benchmark::State& state)
{
    nG_Subtitles line("ng_videoframe_sub");
    Activate(&line);
    const std::string cues[2] = {"The lantern swung above the ferry as the mist rolled in.",
                                 "Somewhere beyond the reeds a bell was ringing, slow and patient."};
    UpdateTime time;
    time.elapsed = time.rawElapsed = 1.0f / 60;
    size_t i = 0;
    for (auto _ : state)
    {
        line.ShowText(cues[i++ & 1]);
        line.Update(time);
        Finish();
    }
    Deactivate(&line);
}
BENCHMARK(BM_SubtitleLineChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Font names are resolved against the game folder, as in the game.
    if (chdir(DemoFolder().c_str()) != 0)
    {
        std::fprintf(stderr, "cannot enter %s\n", DemoFolder().c_str());
        return 1;
    }
    if (!VX40::vxStartHeadless(1024, 768))
        return 1;
    zK_Mediator mediator;
    CreateResourceCache();
    InstallFontMaker();
    benchmark::RunSpecifiedBenchmarks();
    DestroyResourceCache();
    VX40::vxStopHeadless();
    benchmark::Shutdown();
    return 0;
}
