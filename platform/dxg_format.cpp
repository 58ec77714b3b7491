#include "platform/dxg_format.h"

#include "platform/data_file.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

constexpr char kMagic[4] = {'H', 'D', 'X', 'G'};
constexpr std::size_t kHeaderBytes = 12;       // magic, version, picture count
constexpr std::size_t kPictureFixedBytes = 20; // sizes, count, colour, PNG length
constexpr std::size_t kColorTableBytes = 256 * 4;
constexpr std::size_t kDecodingThreads = 4;

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw std::runtime_error(name + ": " + what);
}

// Walks the file's bytes; every read is checked against what is left.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size, const std::string& name)
        : data_(data), size_(size), name_(name) {}

    std::size_t Left() const { return size_ - pos_; }

    void Need(std::size_t n, const char* what) const {
        if (n > Left()) Fail(name_, std::string("truncated file: ") + what + " runs past the end");
    }
    std::uint8_t U8(const char* what) {
        Need(1, what);
        return data_[pos_++];
    }
    std::uint32_t U32(const char* what) {
        Need(4, what);
        const std::uint8_t* p = data_ + pos_;
        pos_ += 4;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    const std::uint8_t* Bytes(std::size_t n, const char* what) {
        Need(n, what);
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    const std::string& name_;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

std::string PictureLabel(std::size_t index, const std::string& pictureName) {
    std::string label = "picture " + std::to_string(index + 1);
    if (!pictureName.empty()) label += " '" + pictureName + "'";
    return label;
}

// Checks a picture's frame size and count against the limits; returns the
// number of pixels it holds.
std::uint64_t CheckedPixelCount(std::int64_t width, std::int64_t height, std::int64_t total,
                                const std::string& name, const std::string& label) {
    if (width < 1 || height < 1 || width > kDxgMaxFrameSide || height > kDxgMaxFrameSide)
        Fail(name, label + ": frame size " + std::to_string(width) + " x " +
                       std::to_string(height) + " is outside 1 .. " +
                       std::to_string(kDxgMaxFrameSide));
    if (total < 1 || std::uint64_t(total) > kDxgMaxPixelsPerPicture)
        Fail(name, label + ": frame count " + std::to_string(total) + " is out of range");
    const std::uint64_t pixels =
        std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(total);
    if (pixels > kDxgMaxPixelsPerPicture)
        Fail(name, label + ": " + std::to_string(pixels) + " pixels exceed the limit of " +
                       std::to_string(kDxgMaxPixelsPerPicture));
    return pixels;
}

// The pixels of the pictures up to this one, decoded, stay within the list's bound.
void CheckListPixels(std::uint64_t listPixels, const std::string& name, const std::string& label) {
    if (listPixels > kDxgMaxPixelsPerList)
        Fail(name, label + ": the list's pictures exceed " +
                       std::to_string(kDxgMaxPixelsPerList * 4 / (1024 * 1024)) +
                       " MiB of pixels (" + std::to_string(kDxgMaxPixelsPerList) + " pixels)");
}

void DecodePng(const std::uint8_t* png, std::size_t size, PictureData& picture,
               const std::string& name, const std::string& label) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png, size))
        Fail(name, label + ": damaged pixel data (" + image.message + ")");
    const std::uint32_t expectWidth = std::uint32_t(picture.FrameWidth);
    const std::uint32_t expectHeight = std::uint32_t(picture.FrameHeight * picture.FrameTotal);
    if (image.width != expectWidth || image.height != expectHeight) {
        const std::string got = std::to_string(image.width) + " x " + std::to_string(image.height);
        png_image_free(&image);
        Fail(name, label + ": pixel data is " + got + ", expected " + std::to_string(expectWidth) +
                       " x " + std::to_string(expectHeight));
    }
    // Decoded straight into the picture's pixels, whose bytes in memory are
    // blue, green, red, alpha on a little-endian machine.
    image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    picture.Pixels.resize(std::size_t(expectWidth) * expectHeight);
    if (!png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, nullptr)) {
        picture.Pixels = {};
        Fail(name, label + ": damaged pixel data (" + image.message + ")");
    }
}

std::vector<std::uint8_t> EncodePng(const PictureData& picture, const std::string& name,
                                    const std::string& label) {
    std::vector<std::uint8_t> rgba(picture.Pixels.size() * 4);
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        const std::uint32_t c = picture.Pixels[i];
        rgba[i * 4 + 0] = std::uint8_t(c >> 16);
        rgba[i * 4 + 1] = std::uint8_t(c >> 8);
        rgba[i * 4 + 2] = std::uint8_t(c);
        rgba[i * 4 + 3] = std::uint8_t(c >> 24);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.FrameWidth);
    image.height = png_uint_32(picture.FrameHeight * picture.FrameTotal);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr))
        Fail(name, label + ": cannot compress pixels (" + image.message + ")");
    std::vector<std::uint8_t> png(bytes);
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr))
        Fail(name, label + ": cannot compress pixels (" + image.message + ")");
    png.resize(bytes);
    return png;
}

} // namespace

std::vector<PictureData> ReadDxgBytes(const std::uint8_t* data, std::size_t size,
                                      ColorTable256& colorTable, const std::string& nameForErrors) {
    const std::string& name = nameForErrors;
    if (size > kDxgMaxFileBytes) Fail(name, "file is too large for a picture list");
    ByteReader in(data, size, name);
    if (size < kHeaderBytes || std::memcmp(data, kMagic, 4) != 0)
        Fail(name, "not a picture list (wrong magic)");
    in.Bytes(4, "magic");
    const std::uint32_t version = in.U32("version");
    if (version != kDxgVersion)
        Fail(name, "unsupported picture-list version " + std::to_string(version));
    const std::uint32_t count = in.U32("picture count");
    if (count > kDxgMaxPictures)
        Fail(name, "picture count " + std::to_string(count) + " exceeds the limit of " +
                       std::to_string(kDxgMaxPictures));
    // Every picture takes at least its fixed fields and a one-byte name.
    if (std::uint64_t(count) * (1 + 1 + kPictureFixedBytes) + kColorTableBytes > in.Left())
        Fail(name, "truncated file: " + std::to_string(count) + " pictures cannot fit in it");

    std::vector<PictureData> pictures;
    pictures.reserve(count);
    // The pixel data of each picture, decoded once the whole file has been checked.
    struct PendingPixels {
        const std::uint8_t* Png;
        std::size_t Bytes;
        std::string Label;
    };
    std::vector<PendingPixels> pending;
    pending.reserve(count);
    std::uint64_t listPixels = 0;
    for (std::size_t i = 0; i < count; ++i) {
        PictureData picture;
        const std::size_t nameLength = in.U8("picture name length");
        if (nameLength == 0) Fail(name, PictureLabel(i, "") + ": empty picture name");
        const std::uint8_t* nameBytes = in.Bytes(nameLength, "picture name");
        picture.Name.assign(reinterpret_cast<const char*>(nameBytes), nameLength);
        const std::string label = PictureLabel(i, picture.Name);

        const std::uint32_t width = in.U32("frame width");
        const std::uint32_t height = in.U32("frame height");
        const std::uint32_t total = in.U32("frame count");
        const std::uint64_t pixels = CheckedPixelCount(width, height, total, name, label);
        listPixels += pixels;
        CheckListPixels(listPixels, name, label);
        picture.FrameWidth = int(width);
        picture.FrameHeight = int(height);
        picture.FrameTotal = int(total);

        picture.TransparentColor = in.U32("transparent colour");
        if (picture.TransparentColor > 0xFFFFFFu)
            Fail(name, label + ": transparent colour is not a 0xRRGGBB value");

        const std::uint32_t pngBytes = in.U32("pixel data length");
        if (pngBytes > in.Left())
            Fail(name, label + ": truncated file: pixel data of " + std::to_string(pngBytes) +
                           " bytes runs past the end");
        pending.push_back({in.Bytes(pngBytes, "pixel data"), pngBytes, label});
        // Room for the pixels is taken here, on the calling thread, so that the
        // list's long-lived memory does not end up in the decoding threads'
        // heaps, where it would scatter and grow with every list loaded. Only
        // the pages that decoding fills are used.
        picture.Pixels.reserve(std::size_t(pixels));
        pictures.push_back(std::move(picture));
    }

    in.Need(kColorTableBytes, "colour table");
    for (auto& entry : colorTable)
        entry = in.U32("colour table");
    if (in.Left() != 0)
        Fail(name, std::to_string(in.Left()) + " unexpected bytes after the colour table");

    // The pictures decode independently: spread them over a few cores (each
    // thread keeps its own heap for the life of the program), and report the
    // first failure in file order.
    std::vector<std::exception_ptr> failures(pictures.size());
    std::atomic<std::size_t> next{0};
    auto decodeSome = [&] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            try {
                DecodePng(pending[i].Png, pending[i].Bytes, pictures[i], name, pending[i].Label);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>({pictures.size(), std::max(1u, std::thread::hardware_concurrency()),
                               kDecodingThreads}) -
        (pictures.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(decodeSome);
    decodeSome();
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return pictures;
}

std::vector<PictureData> ReadDxgFile(const std::string& path, ColorTable256& colorTable) {
    const std::vector<std::uint8_t> bytes = ReadDataFile(path, kDxgMaxFileBytes, "picture list");
    return ReadDxgBytes(bytes.data(), bytes.size(), colorTable, path);
}

std::vector<std::uint8_t> WriteDxgBytes(const std::vector<PictureData>& pictures,
                                        const ColorTable256& colorTable,
                                        const std::string& nameForErrors) {
    const std::string& name = nameForErrors;
    if (pictures.size() > kDxgMaxPictures)
        Fail(name, std::to_string(pictures.size()) + " pictures exceed the limit of " +
                       std::to_string(kDxgMaxPictures));
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kDxgVersion);
    PutU32(out, std::uint32_t(pictures.size()));
    std::uint64_t listPixels = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PictureData& picture = pictures[i];
        const std::string label = PictureLabel(i, picture.Name);
        if (picture.Name.empty() || picture.Name.size() > 255)
            Fail(name, label + ": a picture name must be 1 to 255 bytes long");
        listPixels += CheckedPixelCount(picture.FrameWidth, picture.FrameHeight, picture.FrameTotal,
                                        name, label);
        CheckListPixels(listPixels, name, label);
        if (picture.Pixels.size() != std::size_t(picture.FrameWidth) *
                                         std::size_t(picture.FrameHeight) *
                                         std::size_t(picture.FrameTotal))
            Fail(name, label + ": holds " + std::to_string(picture.Pixels.size()) +
                           " pixels, its frames need " +
                           std::to_string(std::uint64_t(picture.FrameWidth) * picture.FrameHeight *
                                          picture.FrameTotal));
        if (picture.TransparentColor > 0xFFFFFFu)
            Fail(name, label + ": transparent colour is not a 0xRRGGBB value");
        const std::vector<std::uint8_t> png = EncodePng(picture, name, label);
        out.push_back(std::uint8_t(picture.Name.size()));
        out.insert(out.end(), picture.Name.begin(), picture.Name.end());
        PutU32(out, std::uint32_t(picture.FrameWidth));
        PutU32(out, std::uint32_t(picture.FrameHeight));
        PutU32(out, std::uint32_t(picture.FrameTotal));
        PutU32(out, picture.TransparentColor);
        PutU32(out, std::uint32_t(png.size()));
        out.insert(out.end(), png.begin(), png.end());
    }
    for (std::uint32_t entry : colorTable)
        PutU32(out, entry);
    if (out.size() > kDxgMaxFileBytes) Fail(name, "the picture list is too large for one file");
    return out;
}

void WriteDxgFile(const std::string& path, const std::vector<PictureData>& pictures,
                  const ColorTable256& colorTable) {
    const std::vector<std::uint8_t> bytes = WriteDxgBytes(pictures, colorTable, path);
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            Fail(path, std::string("cannot create picture list (") + std::strerror(errno) + ")");
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            Fail(path, "cannot write picture list");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        Fail(path, "cannot write picture list (" + error.message() + ")");
    }
}
