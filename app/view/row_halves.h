#pragma once

#include <cstddef>
#include <functional>

namespace tessary {

// Runs work(from, to) over the rows [top, bottom). Where `pixels`, the canvas
// pixels the work touches, are enough to be worth a thread (a whole large
// picture copied or reduced: tens of milliseconds), the top half runs on a
// thread of its own beside the bottom half on the calling one; the work must
// then write only its own rows. Returns once both halves are done.
void inRowHalves(int top, int bottom, std::size_t pixels,
                 const std::function<void(int, int)>& work);

}  // namespace tessary
