/*
 * Writes and reads test files with plain stdio and builds minimal PNGs by hand with zlib. It makes
 * Ogg tones by running ffmpeg and provides a self-removing temporary folder. WritePng turns the
 * pixels into rows with filter bytes, deflates them and wraps them in IHDR, IDAT and IEND chunks.
 * It does this through PutChunk, which frames each chunk with its big-endian length and a CRC.
 */
#include "tests/support/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

namespace zk_test {
namespace {

// Big-endian, as PNG needs: 0x01020304 is pushed as the bytes 01 02 03 04.
void PutU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(v >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    // The CRC covers the chunk type and data but not the length.
    PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

} // namespace

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        // Reads 4 KB at a time until fread returns 0. A file that cannot be opened gives an empty
        // string and no failure.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The mkdir result is ignored, so a folder that already exists is not an error.
void MakeFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0755);
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            // 0xAARRGGBB is reordered into R, G, B, A bytes: 0x80FF0000 becomes FF 00 00 80.
            raw += {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
        }
    }
    // compressBound gives the worst-case size. compress writes the actual size back, and the
    // buffer is then trimmed to it.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);

    std::string header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    // The fixed eight-byte PNG signature.
    std::string file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    WriteText(path, file);
}

void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb)
{
    WritePng(path, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), argb));
}

bool WriteOgg(const std::string& path, double seconds)
{
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i 'sine=frequency=440:duration=" + std::to_string(seconds) +
        "' -ac 1 -c:a libvorbis '" + path + "'";
    // Any nonzero exit status gives false, including when ffmpeg cannot be run.
    return std::system(command.c_str()) == 0;
}

ScratchFolder::ScratchFolder()
{
    char pattern[] = "/tmp/zk_scratch_XXXXXX";
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern))
        path_ = pattern;
    else
        ADD_FAILURE() << "cannot make a scratch folder in /tmp";
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored; // an empty name removes nothing
    std::filesystem::remove_all(path_, ignored);
}

} // namespace zk_test
