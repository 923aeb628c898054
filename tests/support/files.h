// Files written and read by tests: text, bytes, folders, PNG images and Ogg Vorbis tones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk_test {

// Writes the bytes as they are; fails the test when the file cannot be opened.
void WriteText(const std::string& path, const std::string& text);
// The whole file, or nothing when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
void MakeFolder(const std::string& path);

// An RGBA PNG; `argb` holds width * height pixels as 0xAARRGGBB, rows top first. The encoder is
// independent of the engine's own, so a fault in one does not hide a fault in the other.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// A width x height PNG of one colour.
void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);

// A mono Ogg Vorbis tone of the given length; false when no encoder is available.
bool WriteOgg(const std::string& path, double seconds);

// A fresh folder in /tmp for one test, removed with everything in it when the object goes: tests
// that run one after another in a process, or at once in several, never see each other's files.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // `name` inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace zk_test
