/*
 * Keeps unsaved pictures as checksummed files in a private folder and reads them back.
 * writeRecoveryFile() makes the folder, finds an unused name, fills a 48-byte header and writes
 * header, path and pixels through a FileReplacement. recoveryFiles() finds such files by name
 * alone, and readRecoveryFile() judges their content, giving either a picture or the reason there
 * is none. Writer and reader share the header offsets and checksumOf(), so a change of layout has
 * to be made on both sides, with a new kVersion.
 */
#include "app/recovery/recovery_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <memory>

#include "engine/codecs/file_replacement.h"
#include "engine/codecs/little_endian.h"

namespace tessary {

namespace {

// The file's layout, little-endian:
//   0  magic         8 bytes, kMagic
//   8  version       u32, kVersion
//  12  width         u32
//  16  height        u32
//  20  depth         u8: 24 or 32
//  21  file depth    u8: of the file the picture came from
//  22  lossy file    u8: 0 or 1
//  23  (zero)        u8
//  24  kept at       i64, seconds since the epoch
//  32  path length   u32, at most kMaxPathBytes
//  36  pixel bytes   u64: the picture's pitch times its height
//  44  checksum      u32, CRC-32 of bytes 8..43, the path and the pixels
//  48  the path, then the pixels in the picture's own layout
constexpr unsigned char kMagic[8] = {0x89, 'T', 'S', 'Y', 'K', 'E', 'P', 'T'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 48;
constexpr std::size_t kChecksumAt = 44;
constexpr std::uint32_t kMaxPathBytes = 4096;
constexpr const char* kPrefix = "unsaved-";
constexpr const char* kSuffix = ".tessary-kept";

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void put32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void put64(unsigned char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t read64(const unsigned char* at) {
    return std::uint64_t(readLe32(at)) | std::uint64_t(readLe32(at + 4)) << 32;
}

// zlib takes lengths of at most 4 GB minus one at a time.
std::uint32_t checksumOf(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length) {
    // Pieces of 1 GiB fit zlib's 32-bit length, so 2.5 GiB goes through as 1, 1 and 0.5. A length
    // of 0, as for an empty path, leaves the sum as it came.
    constexpr std::size_t kChunk = std::size_t(1) << 30;
    for (std::size_t at = 0; at < length; at += kChunk)
        crc = std::uint32_t(crc32(crc, bytes + at, uInt(std::min(kChunk, length - at))));
    return crc;
}

// Carries one CRC through the header's fields, the path and the pixels. The header's share is 44 -
// 8 = 36 bytes, offsets 8 to 43, which must be filled in before the call; the magic is compared
// separately, and the sum can't cover itself.
std::uint32_t checksumOf(const unsigned char* header, const std::string& path,
                         const std::uint8_t* pixels, std::size_t pixelBytes) {
    std::uint32_t crc = std::uint32_t(crc32(0, nullptr, 0));
    crc = checksumOf(crc, header + 8, kChecksumAt - 8);
    crc = checksumOf(crc, reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
    return checksumOf(crc, pixels, pixelBytes);
}

bool makeFolder(const std::string& folder, std::string* error) {
    // Every missing folder on the way is made private too, as the state
    // folder of a fresh account would be.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // The search starts at 1 to skip the leading slash: "/home/u/state" gives "/home",
        // "/home/u" and, once no slash is left, the whole path.
        const std::string part = folder.substr(0, slash);
        // What exists already is passed over and keeps its permissions; only folders made here get
        // 0700.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// With time 0, process 1234 and attempt 0 this gives "unsaved-19700101T000000Z-1234.tessary-kept";
// attempt 2 puts "-2" after the process number. UTC in fixed-width fields makes the names sort by
// time as plain text, which recoveryFiles() relies on.
std::string nameFor(std::int64_t keptAt, int attempt) {
    const std::time_t when = std::time_t(keptAt);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    std::string name = std::string(kPrefix) + stamp + "-" + std::to_string(getpid());
    if (attempt) name.append("-").append(std::to_string(attempt));
    return name.append(kSuffix);
}

// The depths a picture's file may have had, which a save writes back.
bool knownFileDepth(int depth) {
    for (int known : {1, 2, 4, 8, 16, 24, 32})
        if (depth == known) return true;
    return false;
}

}  // namespace

// Only absolute paths count: a relative or empty XDG_STATE_HOME falls through to HOME. If neither
// serves, the result is empty, which writeRecoveryFile() refuses and recoveryFiles() takes as
// holding no files.
std::string recoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/tessary";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/tessary";
    return {};
}

std::optional<std::string> writeRecoveryFile(const std::string& folder, const Image& picture,
                                             const std::string& path, std::int64_t keptAt,
                                             std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (folder.empty()) return fail("no folder for it: neither XDG_STATE_HOME nor HOME is set");
    if (picture.drawOnly || picture.width <= 0 || picture.height <= 0)
        return fail("the picture can't be written");
    // The reader enforces the same limit, so a longer path would make a file that can't be read
    // back.
    if (path.size() > kMaxPathBytes) return fail("its file's name is too long");
    if (!makeFolder(folder, error)) return std::nullopt;

    std::string file;
    for (int attempt = 0; file.empty() && attempt < 100; ++attempt) {
        const std::string candidate = folder + "/" + nameFor(keptAt, attempt);
        struct stat existing;
        // Only ENOENT shows that a name is free. lstat doesn't follow links, so a dangling link
        // counts as taken, and any other error uses up one of the 100 attempts.
        if (lstat(candidate.c_str(), &existing) != 0 && errno == ENOENT) file = candidate;
    }
    if (file.empty()) return fail(folder + " holds too many kept pictures");

    // The reader works this out again from width, depth and height and refuses a file where the
    // two differ.
    const std::size_t pixelBytes = std::size_t(picture.pitch()) * std::size_t(picture.height);
    // Zeroed as a whole, so the unused byte 23, which the checksum covers, has a fixed value.
    unsigned char header[kHeaderBytes] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    put32(header + 8, kVersion);
    put32(header + 12, std::uint32_t(picture.width));
    put32(header + 16, std::uint32_t(picture.height));
    header[20] = picture.depth;
    header[21] = picture.fileDepth;
    header[22] = picture.fromLossyFile ? 1 : 0;
    put64(header + 24, std::uint64_t(keptAt));
    put32(header + 32, std::uint32_t(path.size()));
    put64(header + 36, pixelBytes);
    // Comes last, since it sums the fields set above.
    put32(header + kChecksumAt, checksumOf(header, path, picture.pixels.data(), pixelBytes));

    const std::unique_ptr<FileReplacement> replacement = FileReplacement::begin(file);
    // Where the failing step left errno at 0, a general error stands in, so that the message
    // doesn't report success.
    if (!replacement) return fail(file + ": " + std::strerror(errno ? errno : EACCES));
    // The chain below narrows the file to its owner before the first byte goes in, and stops at
    // the first step that fails.
    std::FILE* stream = replacement->stream();
    const bool written =
        fchmod(fileno(stream), 0600) == 0 &&
        std::fwrite(header, 1, kHeaderBytes, stream) == kHeaderBytes &&
        std::fwrite(path.data(), 1, path.size(), stream) == path.size() &&
        std::fwrite(picture.pixels.data(), 1, pixelBytes, stream) == pixelBytes;
    // The commit is tried only after every byte was accepted; otherwise the replacement is dropped
    // uncommitted.
    if (!written || !replacement->commit())
        return fail(file + ": " + std::strerror(errno ? errno : EIO));
    return file;
}

std::vector<std::string> recoveryFiles(const std::string& folder) {
    std::vector<std::string> files;
    if (folder.empty()) return files;
    DIR* listing = opendir(folder.c_str());
    if (!listing) return files;
    const std::string prefix = kPrefix, suffix = kSuffix;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // Longer than prefix and suffix together, 8 + 13 = 21 characters, so that a name with
        // nothing between them is left out.
        if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
            name.ends_with(suffix))
            files.push_back(folder + "/" + name);
    }
    closedir(listing);
    // The names start with the time they were kept at.
    std::sort(files.begin(), files.end());
    return files;
}

RecoveryRead readRecoveryFile(const std::string& file) {
    auto problem = [](std::string why) { return RecoveryRead{std::nullopt, std::move(why)}; };
    // A link in the file's place is refused instead of followed.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return problem(std::string("it can't be read: ") + std::strerror(errno));
    std::FILE* stream = fdopen(fd, "rb");
    if (!stream) {
        close(fd);
        return problem(std::string("it can't be read: ") + std::strerror(errno));
    }
    // From here the stream owns the descriptor, and closing it closes both on every return below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closed(stream, std::fclose);
    struct stat status;
    // Asked of the open descriptor, not the name, so that type and size belong to the very file
    // being read.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return problem("it is not a file Tessary keeps unsaved pictures in");
    const std::uint64_t fileBytes = std::uint64_t(status.st_size);

    unsigned char header[kHeaderBytes];
    const std::size_t got = std::fread(header, 1, kHeaderBytes, stream);
    // Under 8 bytes, or with another magic, the file isn't one of these at all; with the magic but
    // fewer than 48 bytes it is one that was cut short.
    if (got < sizeof kMagic || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return problem("it is not a file Tessary keeps unsaved pictures in");
    if (got < kHeaderBytes) return problem("it is cut short");
    const std::uint32_t version = readLe32(header + 8);
    // A higher version is told apart from damage, so that the user learns the file may still be
    // good; version 0 was never written and counts as damage.
    if (version > kVersion) return problem("it was written by a newer version of Tessary");
    if (version != kVersion) return problem("it is damaged");

    const std::uint32_t width = readLe32(header + 12), height = readLe32(header + 16);
    const int depth = header[20], fileDepth = header[21];
    const std::uint32_t pathBytes = readLe32(header + 32);
    const std::uint64_t pixelBytes = read64(header + 36);
    // The sizes are checked before anything is allocated: a damaged header
    // must not ask for memory it names.
    const bool sane = width >= 1 && width <= std::uint32_t(kMaxImageSide) && height >= 1 &&
                      height <= std::uint32_t(kMaxImageSide) &&
                      std::int64_t(width) * height <= kMaxImagePixels &&
                      (depth == 24 || depth == 32) && header[22] <= 1 &&
                      knownFileDepth(fileDepth) &&
                      pathBytes <= kMaxPathBytes &&
                      pixelBytes == std::uint64_t(pitchFor(int(width), depth)) * height;
    if (!sane) return problem("it is damaged");
    // The size must match exactly: a path of 10 bytes and 1200 of pixels make 48 + 10 + 1200 =
    // 1258. Less means cut short, more means damaged. The checks above have bounded the terms.
    const std::uint64_t expected = kHeaderBytes + pathBytes + pixelBytes;
    if (fileBytes < expected) return problem("it is cut short");
    if (fileBytes > expected) return problem("it is damaged");

    std::optional<Image> picture = createImage(int(width), int(height), depth);
    if (!picture) return problem("there isn't enough memory for it");
    std::string path(pathBytes, '\0');
    // The size matched a moment ago, but a read can still fail or the file shrink meanwhile.
    if (std::fread(path.data(), 1, pathBytes, stream) != pathBytes ||
        std::fread(picture->pixels.data(), 1, pixelBytes, stream) != pixelBytes)
        return problem("it is cut short");
    // Catches damage that still looks plausible, such as a changed time or pixel, before the
    // picture is handed out.
    if (checksumOf(header, path, picture->pixels.data(), pixelBytes) !=
        readLe32(header + kChecksumAt))
        return problem("it is damaged");
    // createImage() was given only the size and depth, so what is known of the source file is put
    // back from the header here.
    picture->fileDepth = std::uint8_t(fileDepth);
    picture->fromLossyFile = header[22] != 0;
    return {KeptPicture{std::move(*picture), std::move(path), std::int64_t(read64(header + 24))},
            {}};
}

}  // namespace tessary
