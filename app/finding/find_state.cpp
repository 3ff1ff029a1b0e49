/*
 * Builds the request that holds the whole preset table, and picks the box under a point in one
 * pass.
 */
#include "app/finding/find_state.h"

namespace tessary {

TextRequest everyPreset() {
    TextRequest request;
    for (const TextPresetName& preset : kTextPresets) request.presets.push_back(preset.preset);
    return request;
}

ProposedBox* boxAt(std::vector<ProposedBox>& boxes, int x, int y) {
    ProposedBox* best = nullptr;
    long long bestArea = 0;
    for (ProposedBox& box : boxes) {
        const PixelRect& a = box.area;
        // Right and bottom are exclusive: a box from 10 to 20 holds 19, not 20.
        if (x < a.left || x >= a.right || y < a.top || y >= a.bottom) continue;
        const long long area = (long long)a.width() * a.height();
        if (!best || area < bestArea) best = &box, bestArea = area;
    }
    return best;
}

}  // namespace tessary
