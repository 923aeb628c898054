// What every fuzz target shares: a scratch folder as the working directory, the engine's process
// state (mediator, headless surface, resource cache, object kinds), a core whose Lua is held to a
// budget, and a scene driven for a few frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class zK_Object;

namespace zk_fuzz {

// Once per process, from LLVMFuzzerInitialize: scratch folder as the working directory (with
// "user/", "a/page.png" and the atlas "a/atlas.xml"), mediator, headless GL surface, resource
// cache, engine kinds and the font maker. Relative corpus, input and artifact paths on the command
// line are made absolute first, since libFuzzer reads them after the change of folder.
void Init(int* argc, char*** argv);

// Writes the bytes as the file at path (folders must exist).
void WriteInput(const std::string& path, const uint8_t* data, size_t size);
std::string AsText(const uint8_t* data, size_t size);

// Makes the engine core with its Lua held to 64 MB (particle effects 16 MB) and a million
// instructions per call, so a script in the data that loops or hoards fails inside Lua instead of
// stalling the run.
void StartCore();
// Destroys the core (and with it the scene and every object in it).
void EndCore();

// Attaches the object under the scene's origin, then runs `frames` updates of 1/30 s, each with
// a draw and a few pointer events over the object.
zK_Object* AttachAndRun(std::unique_ptr<zK_Object> object, int frames);
void RunScene(int frames);

} // namespace zk_fuzz
