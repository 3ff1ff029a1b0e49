/*
 * Gives the codec tests a way to build a picture, put it in a store, save it in a throwaway folder
 * and read the result back independently of the engine's own readers. Pictures come from formulas
 * on x and y, so a test can work out what any pixel should be. readPng() and readJpeg() return
 * plain structs whose ok becomes true only after the whole file has decoded, so check it before
 * looking at pixels. Further helpers run a test body in a child process or without root's rights.
 */
#pragma once

// Shared by the writer tests: scratch folders, pictures built in code, and
// reading written files back through libpng and libjpeg directly.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/image.h"
#include "engine/image_store.h"

namespace tessary::testing {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty result, the same as an empty file.
inline Bytes readBytes(const std::string& path) {
    Bytes bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// lstat looks at the name itself, so a symbolic link counts even if its target is gone.
inline bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Needs four bytes from `at` on. The top byte is widened to unsigned first, because shifting a
// value of 128 or more left by 24 would overflow an int.
inline std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
inline unsigned le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// A fresh folder, removed with its contents afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        // Must be a writable array: mkdtemp replaces the X's in place with the name it made.
        char name[] = "/tmp/tessary-write-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~ScratchFolder() { removeTree(path_); }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::set<std::string> entries() const { return entriesOf(path_); }

    // Leaves out "." and "..", without which removeTree would recurse without end and climb into
    // the parent. A folder that can't be opened gives an empty set.
    static std::set<std::string> entriesOf(const std::string& folder) {
        std::set<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    names.insert(e->d_name);
            closedir(d);
        }
        return names;
    }

private:
    static void removeTree(const std::string& path) {
        // A test may have taken away the folder's permissions; without restoring them its entries
        // could be neither listed nor removed.
        chmod(path.c_str(), 0700);
        for (const auto& name : entriesOf(path)) {
            std::string child = path + "/" + name;
            struct stat st;
            // lstat again, so a link to a folder is unlinked and the folder it points to stays
            // untouched.
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(child);
            else unlink(child.c_str());
        }
        // Comes last, since rmdir removes only an empty folder.
        rmdir(path.c_str());
    }

    std::string path_;
};

// Runs `body` in a child process, so that limits and identities it takes on
// stay there; true if it returned true.
inline bool inChild(const std::function<bool()>& body) {
    pid_t child = fork();
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal counts as false, like one whose body returned false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Root may write whatever it likes, so permission tests run the body as an
// ordinary user: as "nobody" in a child when we are root, else as we are.
constexpr uid_t kNobody = 65534;
inline bool isRoot() { return geteuid() == 0; }
// Call this before asOrdinaryUser on whatever the body must own; a folder made by root would
// otherwise be closed to it. Does nothing when the tests don't run as root.
inline void ownForTest(const std::string& path) {
    if (isRoot()) (void)!chown(path.c_str(), kNobody, kNobody);
}
inline bool asOrdinaryUser(const std::function<bool()>& body) {
    if (!isRoot()) return body();
    return inChild([&] {
        // Groups go first and the user last, because after setuid the process no longer has the
        // right to change its groups. If a step fails, the body doesn't run and the result is
        // false. As the body runs in a child here, variables it changes keep their old values in
        // the caller.
        return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
               body();
    });
}

// No two neighbours alike and no symmetry, so a flip, a shift or a
// red/blue swap shows at once.
inline Color patternColour(int x, int y) {
    return rgb((x * 37 + 11) % 256, (y * 59 + 3) % 256, (x * y * 13 + 200) % 256);
}

// Pixels lie in memory as blue, green, red and, at 32 bits, alpha. At 24 bits the alpha argument
// is ignored. Row 0 is the top of the picture.
inline void setPixel(Image& image, int x, int y, Color c, std::uint8_t alpha = 255) {
    std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
    p[0] = std::uint8_t(blueOf(c));
    p[1] = std::uint8_t(greenOf(c));
    p[2] = std::uint8_t(redOf(c));
    if (image.bytesPerPixel() == 4) p[3] = alpha;
}

inline Color pixelAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
    return rgb(p[2], p[1], p[0]);
}

// depth is the size of a pixel in memory, fileDepth the depth the picture is said to have had in
// its file. Alpha is x * 40 + y, so it differs between neighbours, and it wraps from x 7 on: 280
// becomes 24.
inline Image patterned(int width, int height, int depth, int fileDepth) {
    Image image = *createImage(width, height, depth);
    image.fileDepth = std::uint8_t(fileDepth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y, patternColour(x, y), std::uint8_t(x * 40 + y));
    return image;
}

// Pixels drawn from a few colours only, in an asymmetric layout.
inline Image fewColours(int width, int height, int depth, int fileDepth,
                        const std::vector<Color>& colours) {
    Image image = *createImage(width, height, depth);
    image.fileDepth = std::uint8_t(fileDepth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y, colours[(x * 3 + y * y) % colours.size()]);
    // Steps of three visit all the colours in turn unless their number is a multiple of three:
    // with four colours, row 0 runs 0, 3, 2, 1, 0. The list must not be empty, and the pixels are
    // opaque.
    return image;
}

// Takes the image over and puts it in slot 0, the slot the writer tests save from.
inline ImageStore storeWith(Image image) {
    ImageStore store;
    store.put(0, std::move(image));
    return store;
}

// A PNG read back: header fields, chunk names in order, palette, and the
// pixels as top-down blue, green, red, alpha.
struct PngFile {
    bool ok = false;
    int width = 0, height = 0, bitDepth = 0, colourType = 0;
    std::vector<std::string> chunks;
    Bytes palette;       // red, green, blue per entry
    Bytes transparency;  // tRNS contents
    Bytes idat;
    Bytes bgra;

    const std::uint8_t* pixel(int x, int y) const {
        return bgra.data() + (std::size_t(y) * width + x) * 4;
    }
};

inline std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Reads the file twice: first a walk over the raw chunks, for the names, header fields and packed
// data that decoded pixels don't show, then a full decode by libpng. The raw fields may be filled
// in even when ok stays false.
inline PngFile readPng(const std::string& path) {
    PngFile png;
    Bytes bytes = readBytes(path);
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8)) return png;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes besides
    // its data.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        std::uint32_t length = be32(bytes, at);
        std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        const std::uint8_t* data = bytes.data() + at + 8;
        png.chunks.push_back(type);
        if (type == "IHDR") {
            png.width = int(be32(bytes, at + 8));
            png.height = int(be32(bytes, at + 12));
            png.bitDepth = data[8];
            png.colourType = data[9];
        }
        if (type == "PLTE") png.palette.assign(data, data + length);
        if (type == "tRNS") png.transparency.assign(data, data + length);
        // The chunks together form one zlib stream, so their contents are joined.
        if (type == "IDAT") png.idat.insert(png.idat.end(), data, data + length);
        at += 12 + length;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return png;
    // Asks for 8-bit blue, green, red, alpha whatever the file holds, with palette entries looked
    // up and tRNS turned into alpha. Must be set before PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_BGRA;
    png.bgra.resize(PNG_IMAGE_SIZE(image));
    png.ok = png_image_finish_read(&image, nullptr, png.bgra.data(), 0, nullptr) != 0;
    return png;
}

// A JPEG read back: its coding parameters and top-down red, green, blue pixels.
struct JpegFile {
    bool ok = false;
    int width = 0, height = 0;
    bool progressive = false;
    bool jfif = false;
    int sampling[3][2] = {};
    int lumaDc = 0, chromaDc = 0;  // first entries of the two quantisation tables
    Bytes rgb;
};

// A missing file or one under four bytes returns with ok false.
inline JpegFile readJpeg(const std::string& path) {
    JpegFile out;
    Bytes bytes = readBytes(path);
    if (bytes.size() < 4) return out;
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    // The error handler has to be in place before the decompressor is created, as creating it can
    // already report errors.
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from `bytes`, which must therefore outlive the decoding.
    jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    out.width = int(info.image_width);
    out.height = int(info.image_height);
    out.progressive = info.progressive_mode;
    out.jfif = info.saw_JFIF_marker;
    for (int c = 0; c < 3 && c < info.num_components; ++c) {
        out.sampling[c][0] = info.comp_info[c].h_samp_factor;
        out.sampling[c][1] = info.comp_info[c].v_samp_factor;
    }
    // An absent table gives 0, which no valid table holds as its first entry.
    out.lumaDc = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
    out.chromaDc = info.quant_tbl_ptrs[1] ? info.quant_tbl_ptrs[1]->quantval[0] : 0;
    // Goes between reading the header, which sets a default colour space, and starting the
    // decoder, which fixes it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    // jpeg_read_scanlines moves output_scanline on, which both ends the loop and places the next
    // row in the buffer.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + std::size_t(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.ok = true;
    return out;
}

}  // namespace tessary::testing
