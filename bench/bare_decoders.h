// The bare image decoders, with nothing of ours around them: the baseline texture loads are
// compared with.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <spng.h>
#include <string>

// Decodes a PNG to RGBA bytes with libspng; false when it does not decode.
inline bool DecodePngAlone(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_file(ctx, file);
    size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
    const bool decoded = spng_decode_image(ctx, image.get(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    benchmark::DoNotOptimize(image.get());
    spng_ctx_free(ctx);
    std::fclose(file);
    return decoded;
}

// Decodes a JPEG straight to B,G,R,A bytes with libjpeg-turbo; false when the file is missing.
inline bool DecodeJpegAlone(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    std::unique_ptr<uint8_t[]> image(new uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = image.get() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    benchmark::DoNotOptimize(image.get());
    return true;
}
