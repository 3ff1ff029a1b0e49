// Saving and palette building against what they must stay near, measured
// side by side: one write() of the same bytes for BMP, libpng alone for PNG,
// cjpeg for JPEG. The quantizer reports its PSNR as a counter; for the
// outside comparison (pngquant, ImageMagick) run
//   write_bench --write-photo photo.png --write-palette ours.png
// and quantize photo.png with those tools.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "engine/codecs/format_writer.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/palette_quantizer.h"

extern char** environ;

namespace tessary {
namespace {

// Smooth light and shade, a few soft-edged shapes and sensor-like noise: the
// mix of gradients and texture that photographs have.
Image photoLike(int width, int height) {
    Image image = *createImage(width, height, 24);
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            double u = double(x) / width, v = double(y) / height;
            double base[3] = {
                120 + 70 * std::sin(6.1 * u + 1.3 * v) + 25 * std::sin(41 * u) * std::cos(37 * v),
                110 + 60 * std::sin(3.7 * v + 2.2 * u) + 20 * std::cos(29 * u + 17 * v),
                100 + 80 * std::cos(4.3 * u - 2.9 * v) + 15 * std::sin(53 * v)};
            double dx = u - 0.62, dy = v - 0.41;
            double blob = std::exp(-(dx * dx + dy * dy) * 40);
            base[0] += 90 * blob;
            base[1] += 40 * blob;
            base[2] -= 50 * blob;
            for (int c = 0; c < 3; ++c) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                double value = base[c] + double(noise % 17) - 8;
                p[2 - c] = std::uint8_t(std::clamp(value, 0.0, 255.0));
            }
        }
    }
    return image;
}

const Image& photo() {
    static const Image image = photoLike(1920, 1080);
    return image;
}

const Image& large() {
    static const Image image = photoLike(6000, 4000);
    return image;
}

// A folder for the files written, removed with them at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/tessary-bench-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchFolder() {
        for (const auto& name : names_) unlink((path_ + "/" + name).c_str());
        rmdir(path_.c_str());
    }
    std::string file(const char* name) {
        names_.insert(name);
        return path_ + "/" + name;
    }

private:
    std::string path_;
    std::set<std::string> names_;
};

std::string scratch(const char* name) {
    static ScratchFolder folder;
    return folder.file(name);
}

// Saving syncs its file before the rename; the variant with fsync is the
// like-for-like figure, the one without the floor.
void BM_WriteSameBytes(benchmark::State& state) {
    const Image& image = large();
    const bool sync = state.range(0);
    std::string path = scratch("raw.bin");
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (write(fd, image.pixels.data(), image.pixels.size()) != ssize_t(image.pixels.size()))
            state.SkipWithError("short write");
        if (sync) fsync(fd);
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(image.pixels.size()));
}
// The first few writes of a large file grow the page cache and run slow, so
// the file benchmarks run long enough for that to even out.
constexpr double kFileMinTime = 3.0;

BENCHMARK(BM_WriteSameBytes)
    ->ArgName("fsync")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(kFileMinTime)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveBmp24(benchmark::State& state) {
    ImageStore store;
    store.put(0, Image(large()));
    std::string path = scratch("large.bmp");
    for (auto _ : state)
        if (!saveImage(store, 0, path)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * std::int64_t(large().pixels.size()));
}
BENCHMARK(BM_SaveBmp24)->MinTime(kFileMinTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// libpng alone at the writer's settings, rows straight from the picture.
bool libpngAlone(const Image& image, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

void BM_LibpngAlone(benchmark::State& state) {
    std::string path = scratch("alone.png");
    for (auto _ : state)
        if (!libpngAlone(photo(), path)) state.SkipWithError("libpng failed");
}
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePng24(benchmark::State& state) {
    ImageStore store;
    store.put(0, Image(photo()));
    std::string path = scratch("photo.png");
    for (auto _ : state)
        if (!saveImage(store, 0, path, ImageFormat::Png)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SavePng24)->Unit(benchmark::kMillisecond)->UseRealTime();

// cjpeg reads the same pixels from a binary PPM, as a separate process.
void BM_CjpegQuality70(benchmark::State& state) {
    const Image& image = large();
    std::string ppm = scratch("large.ppm");
    if (std::FILE* f = std::fopen(ppm.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = image.row(y) + 3 * x;
                std::uint8_t rgbBytes[3] = {p[2], p[1], p[0]};
                std::fwrite(rgbBytes, 1, 3, f);
            }
        std::fclose(f);
    }
    std::string out = scratch("cjpeg.jpg");
    const char* argv[] = {"cjpeg", "-quality", "70", "-outfile", out.c_str(), ppm.c_str(), nullptr};
    for (auto _ : state) {
        pid_t child;
        char** args = const_cast<char**>(argv);
        if (posix_spawnp(&child, "cjpeg", nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("cjpeg not found");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("cjpeg failed");
    }
}
BENCHMARK(BM_CjpegQuality70)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveJpeg(benchmark::State& state) {
    ImageStore store;
    store.put(0, Image(large()));
    std::string path = scratch("large.jpg");
    for (auto _ : state)
        if (!saveImage(store, 0, path, ImageFormat::Jpeg)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Palette colour of every pixel against the pixel itself.
double psnrOf(const Image& image, PaletteQuantizer* q) {
    double squares = 0;
    for (int r = 0; r < image.height; ++r) {
        const std::uint8_t* indices = quantizeRow(q, r);
        const std::uint8_t* p = image.pixels.data() + std::size_t(r) * image.pitch();
        for (int x = 0; x < image.width; ++x, p += 3) {
            const Bgra& e = q->palette[indices[x]];
            const double d[3] = {double(e.b) - p[0], double(e.g) - p[1], double(e.r) - p[2]};
            squares += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    }
    double mse = squares / (double(image.width) * image.height * 3);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

// Learning the palette and mapping every row, as a palette save does.
void BM_Quantize256(benchmark::State& state) {
    const Image& image = photo();
    for (auto _ : state) {
        QuantizerHandle q(createQuantizer(image.pixels.data(), image.width, image.height, 24,
                                          image.pitch(), 8, kQualityLevel));
        for (int r = 0; r < image.height; ++r) benchmark::DoNotOptimize(quantizeRow(q.get(), r));
    }
    QuantizerHandle q(createQuantizer(image.pixels.data(), image.width, image.height, 24,
                                      image.pitch(), 8, kQualityLevel));
    state.counters["psnr_db"] = psnrOf(image, q.get());
}
BENCHMARK(BM_Quantize256)->Unit(benchmark::kMillisecond)->UseRealTime();

bool writePictures(int argc, char** argv) {
    bool wrote = false;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string flag = argv[i];
        if (flag != "--write-photo" && flag != "--write-palette") continue;
        ImageStore store;
        store.put(0, Image(photo()));
        int depth = flag == "--write-photo" ? 24 : 8;
        if (!saveImage(store, 0, argv[i + 1], ImageFormat::Png, depth)) std::exit(1);
        wrote = true;
    }
    return wrote;
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    if (tessary::writePictures(argc, argv)) return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
