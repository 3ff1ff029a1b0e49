// Loading a 6000x4000 picture against what it must stay near, measured side
// by side: reading the same file into memory for BMP, libjpeg alone (and
// djpeg -dct int) for JPEG, libpng alone with the same transformations for
// PNG. The library-alone loops decode into one reused row, the cheapest they
// can do; loading also fills the picture's own buffer, whose cost alone is
// measured too. Run with --benchmark_repetitions=5 and compare medians.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "engine/codecs/image_reader.h"

// No header is required by POSIX to declare this, so the file does; djpeg is spawned with it and
// so inherits this process's environment.
extern char** environ;

namespace tessary {
namespace {

// The sample picture, the three writers and the row buffers of the library-alone loops all take
// their size from these two, so they must change together.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Gradients with xorshift noise: texture for the codecs to work at, as a
// photograph's sensor noise gives them.
std::vector<std::uint8_t> photoRowsRgb() {
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    // Xorshift never leaves zero, so the seed must be nonzero; being fixed, it gives the same
    // picture, and so the same files, on every run.
    std::uint32_t noise = 2463534242u;
    std::uint8_t* p = rgb.data();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // The casts to a byte below never wrap: at x = 5999 the first channel's base is
                // 5999 * 200 / 6000 = 199, and the noise adds at most 23, giving 222. The third
                // channel's base stops at 99.
                const int base = c == 0   ? x * 200 / kWidth
                                 : c == 1 ? y * 200 / kHeight
                                          : (x + y) * 100 / (kWidth + kHeight);
                *p++ = std::uint8_t(base + int(noise % 24));
            }
    return rgb;
}

// Creating a folder that already exists is no error, so every call may do it. The files stay after
// the run, and the next run overwrites them.
std::string scratch(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "tessary_read_bench";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void writeBmp(const std::vector<std::uint8_t>& rgb, const std::string& path) {
    // BMP rows are padded to a multiple of four bytes. Here 18000 is one already: 18003 / 4 * 4 =
    // 18000; a width of 5 would turn 15 into 16.
    const std::uint32_t pitch = (kWidth * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = pitch * kHeight;
    // Fields not set below stay zero, which for the compression field means plain uncompressed
    // pixels.
    std::uint8_t header[54] = {'B', 'M'};
    // Writes the low byte first, as BMP wants, whatever the byte order of the machine.
    auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = std::uint8_t(v >> (8 * i));
    };
    put(2, 54 + dataSize);
    put(10, 54);
    put(14, 40);
    put(18, kWidth);
    put(22, kHeight);
    // Two 16-bit fields in one write: 1 plane at offset 26 and 24 bits per pixel at offset 28, so
    // the bytes are 1, 0, 24, 0.
    put(26, 1 | 24 << 16);
    put(34, dataSize);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, f);
    std::vector<std::uint8_t> row(pitch, 0);
    for (int r = 0; r < kHeight; ++r) {
        // A positive height in the header means the bottom row is stored first, so file row 0
        // takes picture row 3999.
        const std::uint8_t* s = rgb.data() + std::size_t(kHeight - 1 - r) * kWidth * 3;
        // BMP stores blue first, so c = 0 takes s[x * 3 + 2], the blue of an RGB triple.
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = s[x * 3 + 2 - c];
        std::fwrite(row.data(), 1, pitch, f);
    }
    std::fclose(f);
}

void writeJpeg(const std::vector<std::uint8_t>& rgb, const std::string& path) {
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the encoder is created, since creation itself
    // may report through it.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&encoder, f);
    encoder.image_width = kWidth;
    encoder.image_height = kHeight;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, set just above, and would overwrite the
    // quality if they came after it.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 90, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what moves this loop on and picks the
    // next source row.
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.data() + std::size_t(encoder.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    // Writes out what the encoder still holds, so it must come before the file is closed.
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::fclose(f);
}

void writePng(const std::vector<std::uint8_t>& rgb, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, rgb.data() + std::size_t(y) * kWidth * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

struct Files {
    std::string bmp = scratch("photo.bmp");
    std::string jpeg = scratch("photo.jpg");
    std::string png = scratch("photo.png");
};

// The first call makes and writes all three files, later ones return the same paths. Benchmarks
// call this before their timing loop, so the encoding is never timed.
const Files& files() {
    static const Files written = [] {
        Files f;
        const auto rgb = photoRowsRgb();
        writeBmp(rgb, f.bmp);
        writeJpeg(rgb, f.jpeg);
        writePng(rgb, f.png);
        return f;
    }();
    return written;
}

void load(benchmark::State& state, const std::string& path) {
    ImageStore store;
    for (auto _ : state) {
        if (!loadImage(store, 0, path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.image(0));
    }
}

void BM_ReadBmpFileIntoMemory(benchmark::State& state) {
    const std::string& path = files().bmp;
    const auto size = std::filesystem::file_size(path);
    for (auto _ : state) {
        // Plain new[] leaves the bytes uninitialised; a vector would zero them first and add that
        // cost to the read being measured.
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (std::fread(bytes.get(), 1, size, f) != size) state.SkipWithError("short read");
        std::fclose(f);
        benchmark::DoNotOptimize(bytes.get());
    }
}
BENCHMARK(BM_ReadBmpFileIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every load pays before decoding a byte: a new zero-filled picture.
// Where page faults are dear (virtual machines) this is most of the gap.
void BM_NewPictureBuffer(benchmark::State& state) {
    // The temporary result dies at the end of each pass, so giving the buffer back is timed along
    // with making it.
    for (auto _ : state) benchmark::DoNotOptimize(createImage(kWidth, kHeight, 24));
}
BENCHMARK(BM_NewPictureBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBmp24(benchmark::State& state) { load(state, files().bmp); }
BENCHMARK(BM_LoadBmp24)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibjpegAlone(benchmark::State& state) {
    const std::string& path = files().jpeg;
    std::vector<std::uint8_t> row(kWidth * 3);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct decoder;
        jpeg_error_mgr errors;
        decoder.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decoder);
        jpeg_stdio_src(&decoder, f);
        jpeg_read_header(&decoder, TRUE);
        // Reading the header resets the decoding parameters, and starting the decoder fixes them,
        // so the choice must stand between the two. It is the same transform that djpeg's -dct int
        // selects.
        decoder.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&decoder);
        while (decoder.output_scanline < decoder.output_height) {
            JSAMPROW target = row.data();
            jpeg_read_scanlines(&decoder, &target, 1);
        }
        jpeg_finish_decompress(&decoder);
        jpeg_destroy_decompress(&decoder);
        std::fclose(f);
    }
}
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DjpegDctInt(benchmark::State& state) {
    const std::string& path = files().jpeg;
    // The path pointer stays valid because files() keeps its strings for the life of the process.
    // Output to /dev/null keeps disk writes out of the figure.
    const char* argv[] = {"djpeg", "-dct", "int", "-outfile", "/dev/null", path.c_str(), nullptr};
    for (auto _ : state) {
        pid_t child;
        if (posix_spawnp(&child, "djpeg", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            state.SkipWithError("djpeg not found (libjpeg-turbo-progs)");
            // Without a child there is nothing to wait for, and its process id was never set.
            break;
        }
        int status = 0;
        // Waiting makes the timing cover djpeg's whole run, process start included, and reaps the
        // child.
        waitpid(child, &status, 0);
        // The exit status means something only if the child exited normally, hence the order of
        // the tests. Some systems report a missing program here, as status 127.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("djpeg failed");
    }
}
// The decoding happens in a child process, whose work this process's CPU time would miss, so wall
// time is the figure to read.
BENCHMARK(BM_DjpegDctInt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadJpeg(benchmark::State& state) { load(state, files().jpeg); }
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibpngAlone(benchmark::State& state) {
    const std::string& path = files().png;
    std::vector<std::uint8_t> row(kWidth * 3);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_read_info(png, info);
        png_set_bgr(png);
        // Returns 1 here, as writePng writes without interlacing. An interlaced file would need
        // each row's pixels kept from pass to pass, which a single reused row cannot do.
        const int passes = png_set_interlace_handling(png);
        // Applies the transformations requested above, so both requests must come before it and
        // the rows after it.
        png_read_update_info(png, info);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < kHeight; ++y) {
                png_bytep target = row.data();
                png_read_rows(png, &target, nullptr, 1);
            }
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
    }
}
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPng(benchmark::State& state) { load(state, files().png); }
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessary

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
