// zkfnt: scrambles a TrueType/OpenType font into a .zkfnt file and unscrambles one back.
#include "engine/text/font_scrambler.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Printed to stdout for --help. It goes to stderr, with exit status 2, for a wrong argument count
// or an unknown command.
const char* const kUsage =
    "usage: zkfnt scramble FONT.ttf|FONT.otf OUT.zkfnt\n"
    "       zkfnt unscramble FONT.zkfnt OUT.ttf\n"
    "       zkfnt --help\n"
    "\n"
    "scramble    writes the font in the engine's .zkfnt format, which the game loads in place of\n"
    "            the plain file (a font named \"assets/fonts/x\" is read from assets/fonts/x.zkfnt)\n"
    "unscramble  recovers the original font file from a .zkfnt\n"
    "\n"
    "The key is the one this build of the engine uses (CMake setting ZK_FONT_KEY); a .zkfnt made\n"
    "with another key does not unscramble. Both commands check that the font opens before writing.\n";

// Returns 1, so read, write and font-check failures exit with 1 while usage errors exit with 2.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "zkfnt: %s\n", message.c_str());
    return 1;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // istreambuf_iterator copies every byte, zeros and newlines included. bad() reports a read
    // that failed partway.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // trunc discards any earlier content. close flushes, so a failed flush shows up in the stream
    // state returned next.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    return bool(file);
}

// Whether FreeType opens the bytes as a font, the same test the engine's loader makes.
bool IsFont(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    // Each call creates and destroys its own FreeType library, and the face is released before the
    // library.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // Face index 0 means only the first face of a font collection is tried.
    const bool ok = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0;
    if (ok)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    // --help and -h count only as the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 4)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    const std::string input = argv[2];
    const std::string output = argv[3];
    if (command != "scramble" && command != "unscramble")
    {
        std::fprintf(stderr, "zkfnt: unknown command '%s'\n\n", command.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::vector<uint8_t> in;
    if (!ReadFile(input, in))
        return Fail("cannot read '" + input + "'");
    // Checked on its own so an empty file gets its own message instead of failing later as a
    // non-font.
    if (in.empty())
        return Fail("'" + input + "' is empty");

    std::vector<uint8_t> out;
    if (command == "scramble")
    {
        // Scrambling checks its input and unscrambling checks its output, so in both directions
        // the plain font side opens in FreeType before anything is written.
        if (!IsFont(in))
            return Fail("'" + input + "' is not a TrueType or OpenType font");
        out = ScrambleFont(in.data(), in.size());
    }
    else
    {
        out = DescrambleFont(in.data(), in.size());
        if (!IsFont(out))
            return Fail("'" + input +
                        "' does not unscramble into a font (damaged, or made with another key)");
    }
    // Output is written only after the check passes, so a failed check leaves any existing output
    // file as it was.
    if (!WriteFile(output, out))
        return Fail("cannot write '" + output + "'");
    return 0;
}
