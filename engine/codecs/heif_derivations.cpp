#include "engine/codecs/heif_derivations.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessary {

namespace {

// A run of bytes read from the front, every read checked against its end.
class ByteRun {
public:
    ByteRun(const std::uint8_t* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

    std::size_t left() const { return std::size_t(end_ - at_); }

    std::optional<std::uint64_t> read(int bytes) {
        if (left() < std::size_t(bytes)) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | *at_++;
        return value;
    }

    // The next box: its type and a run over its contents.
    std::optional<std::pair<std::uint32_t, ByteRun>> nextBox() {
        const std::uint8_t* start = at_;
        const auto size32 = read(4);
        const auto type = read(4);
        if (!size32 || !type) return std::nullopt;
        std::uint64_t size = *size32;
        if (size == 1) {
            const auto large = read(8);
            if (!large) return std::nullopt;
            size = *large;
        } else if (size == 0) {
            size = std::uint64_t(end_ - start);  // up to the end of the file
        }
        const std::size_t header = std::size_t(at_ - start);
        if (size < header || size - header > left()) return std::nullopt;
        ByteRun contents(at_, std::size_t(size - header));
        at_ += size - header;
        return std::pair{std::uint32_t(*type), contents};
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

constexpr std::uint32_t fourCc(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// The box of `type` among those of `run`, none where it is missing or the
// boxes before it can't be followed.
std::optional<ByteRun> findBox(ByteRun run, std::uint32_t type) {
    while (auto box = run.nextBox())
        if (box->first == type) return box->second;
    return std::nullopt;
}

using Derivations = std::unordered_map<std::uint64_t, std::vector<std::uint64_t>>;

// The 'dimg' references of an iref box, from each item to those it is made of.
std::optional<Derivations> derivationsOf(ByteRun iref) {
    const auto versionAndFlags = iref.read(4);
    if (!versionAndFlags) return std::nullopt;
    const int idBytes = (*versionAndFlags >> 24) == 0 ? 2 : 4;
    Derivations derivations;
    while (auto reference = iref.nextBox()) {
        if (reference->first != fourCc("dimg")) continue;
        ByteRun& run = reference->second;
        const auto from = run.read(idBytes);
        const auto count = run.read(2);
        if (!from || !count) return std::nullopt;
        std::vector<std::uint64_t>& to = derivations[*from];
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto item = run.read(idBytes);
            if (!item) return std::nullopt;
            to.push_back(*item);
        }
    }
    return derivations;
}

// A depth-first walk from `start` without recursion, as a hostile file may
// chain many items.
bool reachesItemOnItsWay(const Derivations& derivations, std::uint64_t start) {
    enum class Mark { OnTheWay, Done };
    std::unordered_map<std::uint64_t, Mark> marks;
    struct Visit {
        std::uint64_t item;
        std::size_t next;
    };
    std::vector<Visit> way{{start, 0}};
    marks[start] = Mark::OnTheWay;
    while (!way.empty()) {
        Visit& visit = way.back();
        const auto found = derivations.find(visit.item);
        if (found == derivations.end() || visit.next == found->second.size()) {
            marks[visit.item] = Mark::Done;
            way.pop_back();
            continue;
        }
        const std::uint64_t item = found->second[visit.next++];
        const auto mark = marks.find(item);
        if (mark != marks.end()) {
            if (mark->second == Mark::OnTheWay) return true;
            continue;
        }
        marks[item] = Mark::OnTheWay;
        way.push_back({item, 0});
    }
    return false;
}

}  // namespace

bool heifDerivationsLoop(const std::uint8_t* bytes, std::size_t size) {
    auto meta = findBox(ByteRun(bytes, size), fourCc("meta"));
    if (!meta || !meta->read(4)) return false;
    auto pitm = findBox(*meta, fourCc("pitm"));
    auto iref = findBox(*meta, fourCc("iref"));
    if (!pitm || !iref) return false;
    const auto pitmVersion = pitm->read(4);
    if (!pitmVersion) return false;
    const auto primary = pitm->read((*pitmVersion >> 24) == 0 ? 2 : 4);
    const auto derivations = derivationsOf(*iref);
    return primary && derivations && reachesItemOnItsWay(*derivations, *primary);
}

}  // namespace tessary
