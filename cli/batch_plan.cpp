#include "cli/batch_plan.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace tessary {

namespace {

namespace fs = std::filesystem;

// The path of `input` inside `root`, or empty when it lies outside. Both are
// taken as written from the working folder; links are not followed, so the
// path is the one the user sees.
fs::path pathInside(const std::string& input, const fs::path& root) {
    const fs::path relative =
        fs::absolute(input).lexically_normal().lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || relative == ".") return {};
    return relative;
}

}  // namespace

BatchPlan planBatch(std::vector<std::string> inputs, const BatchSettings& settings, bool inPlace) {
    BatchPlan plan;
    std::sort(inputs.begin(), inputs.end());
    const fs::path folder(settings.outDir);
    const fs::path root =
        settings.keepTree.empty() ? fs::path() : fs::absolute(settings.keepTree).lexically_normal();

    std::map<std::string, const std::string*> owners;  // output -> the INPUT saving there
    int place = -1;                                     // among the distinct INPUTs
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& input = inputs[i];
        const bool again = i > 0 && inputs[i - 1] == input;
        if (!again) ++place;
        PlannedPicture picture{input, input, {}};
        if (!inPlace) {
            fs::path name;
            if (!settings.keepTree.empty()) {
                name = pathInside(input, root);
                if (name.empty()) {
                    plan.error = "--keep-tree " + settings.keepTree + ": " + input +
                                 " is not inside it";
                    return plan;
                }
            } else {
                name = fs::path(input).filename();
                if (name.empty() || name == "." || name == "..") {
                    plan.error = input + " names no file to save under --out-dir";
                    return plan;
                }
            }
            picture.output = (folder / name).lexically_normal().string();
        }
        // "./a.png" and "a.png" are one file to save over.
        const std::string saved = fs::path(picture.output).lexically_normal().string();
        if (again)
            picture.refusal = "listed twice";
        else if (const auto [owner, first] = owners.emplace(saved, &input); !first)
            picture.refusal = picture.output + " is the output of " + *owner->second + " already";
        if (place % settings.shards == settings.shard) plan.pictures.push_back(std::move(picture));
    }
    return plan;
}

}  // namespace tessary
