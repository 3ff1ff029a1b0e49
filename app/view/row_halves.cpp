#include "app/view/row_halves.h"

#include <system_error>
#include <thread>

namespace tessary {

namespace {

// About a millisecond of copying or averaging; below it a thread's start
// costs more than it saves.
constexpr std::size_t kPixelsWorthAThread = std::size_t(1) << 20;

}  // namespace

void inRowHalves(int top, int bottom, std::size_t pixels,
                 const std::function<void(int, int)>& work) {
    const int middle = top + (bottom - top) / 2;
    if (pixels < kPixelsWorthAThread || middle == top) return work(top, bottom);
    std::thread upper;
    try {
        upper = std::thread(work, top, middle);
    } catch (const std::system_error&) {
        // No thread to be had: the work is the same done in one piece.
        return work(top, bottom);
    }
    work(middle, bottom);
    upper.join();
}

}  // namespace tessary
