#include "png.h"

#include "files/wholefile.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace pakscope::viewer {

namespace {

// Ancillary chunks (text, profiles) are held to this many bytes, compressed ones once
// inflated, so that a small hostile file cannot ask for much memory through them.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

constexpr std::size_t kSignatureBytes = 8;

// What the read callback sees: plain data, as libpng leaves its callbacks by longjmp.
struct Source {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "cut short");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

// Where the written bytes go. The callback leaves by png_error when memory runs out; nothing
// with a destructor is alive in it by then.
struct Sink {
    std::vector<std::uint8_t>* bytes = nullptr;
};

void writeBytes(png_structp png, png_bytep data, std::size_t count) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // the picture is read all the same

// Where decode puts the pixels: three channels (RGB) or four (RGBA).
struct Pixels {
    int channels = 3;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t>& bytes;
};

// The header, the size check, the transforms to 8-bit RGB (or RGBA), then the rows straight into
// the pixels. Everything that owns memory lives in the caller, made before the setjmp, so that
// libpng's longjmp on an error skips no destructor.
PngFault decode(png_structp png, png_infop info, Pixels& picture, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return PngFault::Damaged;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        std::int64_t(width) * std::int64_t(height) > kMaxPngPixels)
        return PngFault::TooLarge;

    const int colour = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (picture.channels == 3) {
        png_set_strip_alpha(png);  // also the alpha a palette's transparency adds
    } else {
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // opaque where there is none
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const auto channels = std::size_t(picture.channels);
    if (png_get_channels(png, info) != channels || png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != std::size_t(width) * channels)
        return PngFault::Damaged;

    picture.width = std::int32_t(width);
    picture.height = std::int32_t(height);
    picture.bytes.assign(std::size_t(width) * height * channels, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.bytes.data() + std::size_t(y) * width * channels;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return PngFault::None;
}

// What encode writes: three channels (RGB) or four (RGBA).
struct ConstPixels {
    int channels = 3;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::vector<std::uint8_t>& bytes;
};

// Writes the header and rows; as decode, with everything that owns memory in the caller.
bool encode(png_structp png, png_infop info, const ConstPixels& picture,
            std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 picture.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows.resize(std::size_t(picture.height));
    const std::size_t stride = std::size_t(picture.width) * std::size_t(picture.channels);
    for (std::int32_t y = 0; y < picture.height; ++y)  // libpng only reads the rows
        rows[std::size_t(y)] =
            const_cast<png_bytep>(picture.bytes.data() + std::size_t(y) * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

// ReadPng and ReadPngWithAlpha: the pixels in `picture.channels` channels, or the fault.
PngFault readPixels(std::span<const std::uint8_t> bytes, Pixels& picture) {
    if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0)
        return PngFault::NotPng;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngFault::TooLarge;  // no memory even for the reader
    }
    Source source{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &source, readBytes);
    // The size is judged here, against kMaxPictureSide and kMaxPngPixels, and told as such.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    std::vector<png_bytep> rows;
    PngFault fault = PngFault::None;
    try {
        fault = decode(png, info, picture, rows);
    } catch (const std::bad_alloc&) {
        fault = PngFault::TooLarge;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return fault;
}

// WritePng of either kind; nullopt when the pixels do not add up or memory runs out.
std::optional<std::vector<std::uint8_t>> writePixels(const ConstPixels& picture) {
    if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide ||
        picture.bytes.size() != std::size_t(picture.width) * std::size_t(picture.height) *
                                    std::size_t(picture.channels))
        return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    Sink sink{&bytes};
    png_set_write_fn(png, &sink, writeBytes, flushNothing);
    std::vector<png_bytep> rows;
    bool written = false;
    try {
        written = encode(png, info, picture, rows);
    } catch (const std::bad_alloc&) {
        written = false;
    }
    png_destroy_write_struct(&png, &info);
    if (!written) return std::nullopt;
    return bytes;
}

}  // namespace

PngRead ReadPng(std::span<const std::uint8_t> bytes) {
    PngRead result;
    Pixels pixels{3, 0, 0, result.picture.rgb};
    result.fault = readPixels(bytes, pixels);
    result.picture.width = pixels.width;
    result.picture.height = pixels.height;
    if (!result.ok()) result.picture = {};
    return result;
}

std::optional<RgbaPicture> ReadPngWithAlpha(std::span<const std::uint8_t> bytes) {
    RgbaPicture picture;
    Pixels pixels{4, 0, 0, picture.rgba};
    if (readPixels(bytes, pixels) != PngFault::None) return std::nullopt;
    picture.width = pixels.width;
    picture.height = pixels.height;
    return picture;
}

PngRead ReadPngFile(const std::filesystem::path& file) {
    const auto bytes = files::ReadWholeFile(file);
    if (!bytes) return PngRead{{}, PngFault::Unreadable};
    return ReadPng(*bytes);
}

std::optional<std::vector<std::uint8_t>> WritePng(const Picture& picture) {
    return writePixels({3, picture.width, picture.height, picture.rgb});
}

std::optional<std::vector<std::uint8_t>> WritePng(const RgbaPicture& picture) {
    return writePixels({4, picture.width, picture.height, picture.rgba});
}

std::string_view PngFaultText(PngFault fault) {
    switch (fault) {
    case PngFault::None:
        return "a PNG";
    case PngFault::NotPng:
        return "not a PNG";
    case PngFault::Damaged:
        return "a damaged PNG";
    case PngFault::TooLarge:
        return "a PNG too large to read";
    case PngFault::Unreadable:
        return "cannot read it";
    }
    return "not a PNG";
}

}  // namespace pakscope::viewer
