// A minimal PNG reader for the picture tests: the size from the header and
// the pixels of 8-bit grey, RGB or RGBA images without interlacing (what
// rsvg-convert writes), decoded with zlib and the five scanline filters.
#ifndef FEROLITH_TESTS_PNGIMAGE_H
#define FEROLITH_TESTS_PNGIMAGE_H

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace png {

// Pixels are stored row after row, top to bottom, with no filter bytes. For example, a 2 × 2 RGB
// image holds 12 bytes.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;            // 1 grey, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;  // height rows of width * channels bytes
};

// Each byte goes through uint8_t before the shift, so a char of 0x80 or more does not sign-extend.
// For example, bytes 00 00 01 02 read as 258.
inline uint32_t Be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

inline Image Decode(const std::string& file) {
    // All eight signature bytes must match, and a shorter file is refused before compare is
    // called.
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("not a PNG file");
    Image img;
    std::string idat;
    int depth = 0, colour = 0, interlace = 0;
    // Each chunk has a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so it needs 12
    // bytes beyond its data. The CRC is never checked.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t len = Be32(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (at + 12 + len > file.size()) throw std::runtime_error("PNG chunk cut short");
        const std::string data = file.substr(at + 8, len);
        if (type == "IHDR") {
            // Width and height sit at offsets 0 and 4 of the header, while bit depth, colour type
            // and interlace sit at 8, 9 and 12.
            img.width = Be32(data, 0);
            img.height = Be32(data, 4);
            depth = uint8_t(data[8]);
            colour = uint8_t(data[9]);
            interlace = uint8_t(data[12]);
        } else if (type == "IDAT") {
            // The image data may be split over several IDAT chunks, and they form one zlib stream
            // only when joined in order.
            idat += data;
        } else if (type == "IEND") {
            // Chunk types other than these three are skipped.
            break;
        }
        at += 12 + len;
    }
    // If no IHDR chunk is found, depth stays 0 and the file is refused here.
    if (depth != 8 || interlace != 0 || (colour != 0 && colour != 2 && colour != 6)) {
        throw std::runtime_error("PNG kind not handled by the test reader");
    }
    img.channels = colour == 0 ? 1 : colour == 2 ? 3 : 4;
    const size_t stride = size_t(img.width) * img.channels;
    // Every row starts with one filter byte. For example, a 10-pixel RGB row has a stride of 30
    // and takes 31 raw bytes.
    std::vector<uint8_t> raw((stride + 1) * img.height);
    uLongf rawLen = raw.size();
    // The inflated data must fill raw exactly; less data fails the length test.
    if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
        rawLen != raw.size()) {
        throw std::runtime_error("PNG image data do not inflate to the image size");
    }
    img.pixels.assign(stride * img.height, 0);
    // With 8-bit samples, one pixel's byte count equals the channel count.
    const size_t bpp = img.channels;
    for (uint32_t y = 0; y < img.height; y++) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* out = &img.pixels[y * stride];
        // For the first row, the row above and its left neighbour count as zeros.
        const uint8_t* up = y > 0 ? &img.pixels[(y - 1) * stride] : nullptr;
        for (size_t i = 0; i < stride; i++) {
            // a is the byte one pixel to the left and c the byte one pixel up-left; both are read
            // from bytes already decoded.
            const int a = i >= bpp ? out[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= bpp ? up[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    // Paeth picks the neighbour closest to a + b - c, with ties going to a and
                    // then b. For example, a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c is
                    // chosen.
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: throw std::runtime_error("unknown PNG filter");
            }
            // The sum wraps modulo 256. For example, 200 + 100 is stored as 44.
            out[i] = uint8_t(in[i] + predicted);
        }
    }
    return img;
}

}  // namespace png

#endif
