// PNG and JPEG decoding into B,G,R,A rows, and the PNG writer used for screenshots.
#include "vxcore/file.h"
#include "vxcore/image_codec.h"
#include "vxcore/internal.h"
#include "vxcore/log.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <new>
#include <png.h>
#include <spng.h>

namespace VX40::internal {
namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const std::string& path, std::string& error)
{
    FilePtr file(vxOpenRegularStream(path));
    if (!file)
        error = errno == EISDIR || errno == ENODEV ? "not a regular file" : std::strerror(errno);
    return file;
}

// Turns R,G,B,A pixels into B,G,R,A in place and returns the AND of every pixel, so the caller
// learns whether the image is opaque from the pass it makes anyway. Simple enough to vectorise.
uint32_t SwapRedBlue(uint8_t* pixels, size_t count)
{
    uint32_t all = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t p;
        std::memcpy(&p, pixels + i * 4, 4);
        all &= p;
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(pixels + i * 4, &p, 4);
    }
    return all;
}

// Checks a header's claimed size before any pixel memory exists; fills `error` on refusal.
bool SizeAccepted(uint32_t width, uint32_t height, uint32_t maxSide, std::string& error)
{
    if (width == 0 || height == 0)
    {
        error = "the image has no pixels";
        return false;
    }
    if (width > maxSide || height > maxSide || uint64_t(width) * height > kMaxDecodedPixels)
    {
        char text[160];
        std::snprintf(text, sizeof text, "%ux%u is too large (sides up to %u, at most %llu pixels)", width,
                      height, maxSide, static_cast<unsigned long long>(kMaxDecodedPixels));
        error = text;
        return false;
    }
    return true;
}

// --- PNG (libspng) ---

struct SpngFree
{
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

bool DecodePngStream(std::FILE* file, DecodedImage& out, std::string& error, uint32_t maxSide)
{
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx)
    {
        error = "out of memory";
        return false;
    }
    spng_set_png_file(ctx.get(), file);
    // Ancillary chunks (text, ICC profiles) are not used; a few MB bounds what a file can make
    // the decoder keep of them.
    spng_set_chunk_limits(ctx.get(), 4u << 20, 16u << 20);
    spng_ihdr ihdr{};
    int ret = spng_get_ihdr(ctx.get(), &ihdr);
    if (ret != 0)
    {
        error = spng_strerror(ret);
        return false;
    }
    if (!SizeAccepted(ihdr.width, ihdr.height, maxSide, error))
        return false;
    size_t size = 0;
    ret = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (ret != 0)
    {
        error = spng_strerror(ret);
        return false;
    }
    const size_t stride = size_t(ihdr.width) * 4;
    out.bgra.reset(new (std::nothrow) uint8_t[size]);
    if (!out.bgra)
    {
        error = "out of memory";
        return false;
    }
    uint8_t* image = out.bgra.get();
    uint32_t all = 0xFFFFFFFFu;
    if (ihdr.interlace_method != SPNG_INTERLACE_NONE)
    {
        // Interlaced rows arrive pass by pass; convert once the whole image is there.
        ret = spng_decode_image(ctx.get(), image, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        if (ret == 0)
            all = SwapRedBlue(image, size / 4);
    }
    else
    {
        // Row by row: each row is converted while it is still in the cache.
        ret = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        while (ret == 0)
        {
            spng_row_info row{};
            ret = spng_get_row_info(ctx.get(), &row);
            if (ret != 0)
                break;
            uint8_t* dst = image + size_t(row.row_num) * stride;
            ret = spng_decode_row(ctx.get(), dst, stride);
            if (ret == 0 || ret == SPNG_EOI)
                all &= SwapRedBlue(dst, ihdr.width);
        }
        if (ret == SPNG_EOI)
            ret = 0;
    }
    if (ret != 0)
    {
        error = spng_strerror(ret);
        out.bgra.reset();
        return false;
    }
    out.width = ihdr.width;
    out.height = ihdr.height;
    out.opaque = (all >> 24) == 0xFFu;
    return true;
}

// --- JPEG (libjpeg-turbo) ---

// libjpeg's default error handler calls exit(); ours jumps back to the decoder instead.
struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Level -1 is a warning about damaged data; keep the first one to report.
    if (level < 0 && err->warnings++ == 0)
        (*cinfo->err->format_message)(cinfo, err->message);
}

// Adobe's files store CMYK inverted (255 = no ink), which is the form the multiplication wants;
// the others store ink amounts. Black is folded in as a multiplier, the usual naive separation.
void CmykToBgra(uint8_t* pixels, size_t count, bool inverted)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* p = pixels + i * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted)
        {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p[0] = uint8_t((y * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((c * k + 127) / 255);
        p[3] = 255;
    }
}

// Only plain C objects live in this frame: longjmp must not skip a C++ destructor.
bool DecodeJpegStream(std::FILE* file, DecodedImage& out, std::string& error, uint32_t maxSide)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    err.warnings = 0;
    err.message[0] = '\0';
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmitMessage;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        out.bgra.reset();
        error = err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Refused before jpeg_start_decompress, which is where a progressive file allocates its
    // coefficients for the whole picture.
    if (!SizeAccepted(cinfo.image_width, cinfo.image_height, maxSide, error))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Print tools save CMYK (YCCK when compressed by Adobe's tools); libjpeg turns YCCK into
    // CMYK but not into RGB, so those pictures come out as C,M,Y,K and are converted below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool invertedCmyk = cmyk && cinfo.saw_Adobe_marker;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    const size_t stride = size_t(cinfo.image_width) * 4;
    uint8_t* pixels = new (std::nothrow) uint8_t[stride * cinfo.image_height];
    if (!pixels)
    {
        jpeg_destroy_decompress(&cinfo);
        error = "out of memory";
        return false;
    }
    out.bgra.reset(pixels);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW rows[8];
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION n = std::min<JDIMENSION>(8, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = pixels + (first + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.opaque = true;
    jpeg_destroy_decompress(&cinfo);
    if (cmyk)
        CmykToBgra(pixels, size_t(out.width) * out.height, invertedCmyk);
    if (err.warnings > 0)
        error = err.message;
    return true;
}

// --- PNG writing (libpng) ---

[[noreturn]] void PngWriteError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, 256, "%s", message);
    png_longjmp(png, 1);
}

void PngWriteWarning(png_structp, png_const_charp)
{
}

bool WritePngStream(std::FILE* file, int width, int height, const unsigned char* bgra, char* message)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngWriteError, PngWriteWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are taken mid-run: favour speed over the last few percent of size.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < height; ++y)
        png_write_row(png, bgra + size_t(y) * size_t(width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool DecodePngFile(const std::string& path, DecodedImage& out, std::string& error, uint32_t maxSide)
{
    FilePtr file = OpenForReading(path, error);
    return file && DecodePngStream(file.get(), out, error, maxSide);
}

void LogDamagedImage(const std::string& path, const std::string& damage)
{
    vxWriteDbg("vxcore: \"%s\" is damaged (%s); showing what could be decoded", path.c_str(), damage.c_str());
}

bool DecodeJpegFile(const std::string& path, DecodedImage& out, std::string& error, uint32_t maxSide,
                    std::string* damage)
{
    FilePtr file = OpenForReading(path, error);
    if (!file)
        return false;
    std::string warning;
    if (!DecodeJpegStream(file.get(), out, warning, maxSide))
    {
        error = warning;
        return false;
    }
    if (damage)
        *damage = warning;
    else if (!warning.empty())
        LogDamagedImage(path, warning);
    return true;
}

bool DecodeImageFile(const std::string& path, DecodedImage& out, std::string& error, uint32_t maxSide,
                     std::string* damage)
{
    unsigned char head[8] = {};
    {
        FilePtr file = OpenForReading(path, error);
        if (!file)
            return false;
        if (std::fread(head, 1, sizeof head, file.get()) < 3)
        {
            error = "file too short to be an image";
            return false;
        }
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The sizes are checked up front, but the libraries allocate too; nothing may escape a load.
    try
    {
        if (std::memcmp(head, kPng, sizeof kPng) == 0)
            return DecodePngFile(path, out, error, maxSide);
        if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
            return DecodeJpegFile(path, out, error, maxSide, damage);
    }
    catch (const std::bad_alloc&)
    {
        out.bgra.reset();
        error = "out of memory";
        return false;
    }
    error = "neither a PNG nor a JPEG image";
    return false;
}

bool WritePngBgra(const std::string& path, int width, int height, const unsigned char* bgra)
{
    if (width <= 0 || height <= 0 || !bgra)
    {
        vxWriteDbg("vxcore: refusing to write an empty image to \"%s\"", path.c_str());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        vxWriteDbg("vxcore: could not write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    char message[256] = "write failed";
    bool ok = WritePngStream(file, width, height, bgra, message);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
    {
        vxWriteDbg("vxcore: could not write \"%s\": %s", path.c_str(), message);
        std::remove(path.c_str());
    }
    return ok;
}

} // namespace VX40::internal
