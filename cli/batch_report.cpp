/*
 * Turns the outcome of one picture into a JSON line and appends such lines to a report file.
 * reportLine joins the pieces, with jsonString making names and error texts fit for JSON whatever
 * bytes they hold. BatchReport owns the file descriptor from open until its destructor; add
 * returns false while there is none, so open comes first. Both write through writeWhole, which
 * carries on after a short write.
 */
#include "cli/batch_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessary {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t utf8Length(std::string_view bytes) {
    // The cast keeps bytes from 0x80 up positive where char is signed. byte(0) is read without a
    // check, so `bytes` must not be empty; jsonString's loop sees to that.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned minimum;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000;
    else return 0;
    if (bytes.size() < length) return 0;
    // The shift leaves the lead byte's payload bits. For E2 82 AC, length is 3 and the mask 0x0F,
    // so code goes 0x2, 0x82, 0x20AC.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

void appendRect(std::string& line, const PixelRect& box) {
    // Width and height, not right and bottom: the same four numbers, in the same order, that
    // --cover-rect takes.
    line += '[' + std::to_string(box.left) + ',' + std::to_string(box.top) + ',' +
            std::to_string(box.width()) + ',' + std::to_string(box.height()) + ']';
}

// Seconds with millisecond precision: enough to compare, short to read.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

const char* statusName(PictureStatus status) {
    switch (status) {
        case PictureStatus::Ok: return "ok";
        case PictureStatus::Failed: return "failed";
        case PictureStatus::Skipped: return "skipped";
    }
    return "";
}

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure, as trying again could loop forever.
        if (put <= 0) return false;
        bytes.remove_prefix(std::size_t(put));
    }
    return true;
}

}  // namespace

std::string jsonString(std::string_view bytes) {
    std::string text = "\"";
    while (!bytes.empty()) {
        const unsigned char c = static_cast<unsigned char>(bytes.front());
        const std::size_t length = utf8Length(bytes);
        char escaped[8];
        if (length == 0) {
            std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
            text += escaped;
            bytes.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            text += '\\';
            text += char(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            text += escaped;
        } else {
            text.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return text + '"';
}

std::string reportLine(const std::string& input, const std::string& output, PictureStatus status,
                       const PictureRun* run, double seconds) {
    std::string line = "{\"input\":" + jsonString(input) + ",\"output\":" + jsonString(output) +
                       ",\"status\":\"" + statusName(status) + '"';
    // `run` may be null; the line then has no error, size or hidden places.
    if (run && !run->ok) line += ",\"error\":" + jsonString(run->error);
    if (run && run->width > 0)
        line += ",\"width\":" + std::to_string(run->width) +
                ",\"height\":" + std::to_string(run->height);
    // A run that failed midway may already have recorded places, so they are listed only for one
    // that succeeded.
    if (run && run->ok) {
        line += ",\"hidden\":[";
        for (std::size_t i = 0; i < run->hidden.size(); ++i) {
            const HiddenPlaces& hidden = run->hidden[i];
            line += (i ? ",{" : "{") + std::string("\"operation\":") +
                    jsonString(hidden.operation) + ",\"boxes\":[";
            for (std::size_t b = 0; b < hidden.boxes.size(); ++b) {
                if (b) line += ',';
                appendRect(line, hidden.boxes[b]);
            }
            line += "]}";
        }
        line += ']';
    }
    return line + ",\"seconds\":" + secondsText(seconds) + '}';
}

BatchReport::~BatchReport() {
    if (fd_ >= 0) close(fd_);
}

std::string BatchReport::open(const std::string& path) {
    // O_APPEND puts each write at the end of the file; reading is asked for too because pread
    // below looks at the last byte.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) return "can't write the report " + path + ": " + std::strerror(errno);
    // A last line a kill cut short keeps a line of its own, and nothing of
    // the file is lost should it be no report at all.
    struct stat file;
    // Starts as a newline so that an empty file, a pipe or a failed read gets no extra one.
    char last = '\n';
    if (fstat(fd_, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0 &&
        pread(fd_, &last, 1, file.st_size - 1) == 1 && last != '\n' && !writeWhole(fd_, "\n"))
        return "can't write the report " + path + ": " + std::strerror(errno);
    return {};
}

bool BatchReport::add(const std::string& line) {
    return fd_ >= 0 && writeWhole(fd_, line + '\n');
}

}  // namespace tessary
