// zalpha: writes a .zalpha file, one record per frame: a 32-bit little-endian byte count and that
// many bytes of zlib data holding width x height alpha bytes, row by row.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace {

const char kUsage[] =
    "usage: zalpha [options] OUTPUT.zalpha IMAGE...\n"
    "\n"
    "Encodes the alpha companion of a video: one record per frame, in the order of the images.\n"
    "Each IMAGE is a PNG as large as the video's picture. One IMAGE containing a printf number\n"
    "(frame_%04d.png) stands for the numbered files from --start on, up to the first missing one.\n"
    "\n"
    "options:\n"
    "  --channel grey|alpha  the image's grey level (default) or its alpha channel is the alpha\n"
    "  --start N             first number of a numbered sequence (default 1)\n"
    "  --frames N            fail unless exactly N frames were written (the video's frame count)\n"
    "  --help                this text\n";

struct Options
{
    bool alphaChannel = false;
    int start = 1;
    int frames = -1;
    std::string output;
    std::vector<std::string> images;
};

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zalpha: %s\n", message.c_str());
    return 1;
}

// Accepts only text that strtol consumes completely and whose value lies in 0..1000000. Empty
// text, trailing characters such as "12x" or any value out of range return false and leave value
// unchanged.
bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // `!*text` catches the empty string, which strtol would read as 0 with end at the start.
    // `*end` catches text left over after the digits.
    if (!*text || *end || v < 0 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

// Expands a numbered pattern into the files that exist, from `start` on.
std::vector<std::string> Expand(const std::string& pattern, int start)
{
    std::vector<std::string> files;
    // The loop has no upper bound and stops only at the first missing file. With --start 1 and
    // frame_0001..frame_0003 present, it returns three names and stops at frame_0004.
    for (int n = start;; ++n)
    {
        char name[4096];
        // The user's pattern is the format string, with n as its one int argument, so
        // frame_%04d.png and n = 7 give frame_0007.png.
        std::snprintf(name, sizeof name, pattern.c_str(), n);
        if (!Exists(name))
            break;
        files.push_back(name);
    }
    return files;
}

bool ReadAlpha(const std::string& path, bool alphaChannel, std::vector<uint8_t>& plane, int& width,
               int& height, std::string& error)
{
    // libpng's simplified API needs the structure zeroed and its version set before begin_read.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        error = path + ": " + image.message;
        return false;
    }
    // Setting format after the header is read makes finish_read convert whatever the file holds to
    // 8-bit grey, or to grey plus alpha.
    image.format = alphaChannel ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
    // PNG_IMAGE_SIZE uses the format just set, so the buffer holds width*height bytes, or twice
    // that for grey plus alpha. A row stride of 0 below means packed rows.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    // Grey-plus-alpha pixels are two bytes, grey then alpha, so step 2 with offset 1 picks the
    // alpha: pixel 3 reads pixels[7]. Grey pixels are one byte at offset 0.
    const int step = alphaChannel ? 2 : 1;
    plane.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = pixels[i * size_t(step) + size_t(step - 1)];
    return true;
}

// Writes the least significant byte first, so 300 becomes 2C 01 00 00.
void PutCount(std::string& out, uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((count >> (8 * i)) & 0xFF));
}

int Run(const Options& options)
{
    // Only a single image argument containing '%' is expanded. With two or more images, names
    // containing '%' are opened as they are.
    std::vector<std::string> images = options.images;
    if (images.size() == 1 && images[0].find('%') != std::string::npos)
    {
        images = Expand(options.images[0], options.start);
        if (images.empty())
            return Fail("no file matches \"" + options.images[0] + "\" from number " +
                        std::to_string(options.start));
    }
    // The whole output is built in memory, so a failing frame stops the run before anything is
    // written to disk.
    std::string file;
    int width = -1, height = -1;
    for (const std::string& path : images)
    {
        std::vector<uint8_t> plane;
        int w = 0, h = 0;
        std::string error;
        if (!ReadAlpha(path, options.alphaChannel, plane, w, h, error))
            return Fail("cannot read image " + error);
        // The first frame fixes the size that every later frame must match.
        if (width < 0)
        {
            width = w;
            height = h;
        }
        else if (w != width || h != height)
        {
            return Fail(path + " is " + std::to_string(w) + "x" + std::to_string(h) +
                        ", the first image is " + std::to_string(width) + "x" + std::to_string(height) +
                        ": all frames must match the video");
        }
        // compressBound sizes the buffer for the worst case. compress2 then lowers size to the
        // real byte count, which is what the record header stores.
        uLongf size = compressBound(uLong(plane.size()));
        std::vector<uint8_t> packed(size);
        if (compress2(packed.data(), &size, plane.data(), uLong(plane.size()), Z_BEST_COMPRESSION) != Z_OK)
            return Fail("cannot compress " + path);
        PutCount(file, uint32_t(size));
        file.append(reinterpret_cast<const char*>(packed.data()), size);
    }
    // The frame count is checked after every frame is compressed but before the disk is touched.
    if (options.frames >= 0 && int(images.size()) != options.frames)
        return Fail(std::to_string(images.size()) + " frames given, " + std::to_string(options.frames) +
                    " expected");

    // A whole file or none: write beside the target, then rename over it.
    const std::string temporary = options.output + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return Fail("cannot write " + temporary + ": " + std::strerror(errno));
    // A short write is noted, but the file is still closed before the result is acted on.
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Short-circuit order means rename runs only after a clean close and a full write. On any
    // failure the temporary file is deleted.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), options.output.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return Fail("cannot write " + options.output);
    }
    std::printf("zalpha: %s: %zu frames of %dx%d, %zu bytes\n", options.output.c_str(), images.size(), width,
                height, file.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    // Options may appear anywhere among the positional arguments. Each option that takes a value
    // consumes the next argument.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // If an option that needs a value is the last argument, it falls through to the
        // unknown-option branch, which is why that message also mentions a missing value.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--channel" && hasValue)
        {
            const std::string value = argv[++i];
            if (value != "grey" && value != "alpha")
                return Fail("--channel takes grey or alpha, not \"" + value + "\"");
            options.alphaChannel = value == "alpha";
        }
        else if ((arg == "--start" || arg == "--frames") && hasValue)
        {
            // Both options share ParseInt, with target bound by reference to the field being set.
            int& target = arg == "--start" ? options.start : options.frames;
            if (!ParseInt(argv[++i], target))
                return Fail(arg + " takes a whole number, not \"" + argv[i] + "\"");
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            return Fail("unknown option \"" + arg + "\" (or its value is missing); see zalpha --help");
        }
        else
        {
            // A lone "-" is only one character long, so it also lands here as a file name.
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2)
    {
        std::fputs(kUsage, stderr);
        return Fail("an output file and at least one image are needed");
    }
    // The first positional argument is always the output; the rest are the images in their given
    // order.
    options.output = positional[0];
    options.images.assign(positional.begin() + 1, positional.end());
    return Run(options);
}
