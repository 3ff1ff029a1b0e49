#include "cli/many_pictures_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/batch_report.h"
#include "cli/batch_run.h"
#include "cli/input_list.h"
#include "cli/progress_line.h"
#include "cli/usable_cores.h"

namespace tessary {

namespace {

namespace fs = std::filesystem;

using FileId = std::pair<dev_t, ino_t>;

// The files the INPUTs name: a batch saving over one of them would lose it.
std::set<FileId> filesOf(const std::vector<std::string>& inputs) {
    std::set<FileId> files;
    for (const std::string& input : inputs) {
        struct stat file;
        if (stat(input.c_str(), &file) == 0) files.emplace(file.st_dev, file.st_ino);
    }
    return files;
}

// A save is atomic, so an output that exists is whole; it is up to date
// unless the INPUT changed after it was made.
bool upToDate(const std::string& input, const std::string& output) {
    struct stat in, out;
    if (stat(input.c_str(), &in) != 0 || stat(output.c_str(), &out) != 0) return false;
    return std::pair(out.st_mtim.tv_sec, out.st_mtim.tv_nsec) >=
           std::pair(in.st_mtim.tv_sec, in.st_mtim.tv_nsec);
}

PictureRun refused(std::string why) {
    PictureRun run;
    run.stage = PictureStage::Operate;
    run.error = std::move(why);
    return run;
}

// Everything the workers share, and the one place they report to.
class Batch {
public:
    Batch(const CliOptions& options, std::vector<PlannedPicture> pictures,
          std::set<FileId> inputFiles, BatchReport* report, ProgressLine& progress)
        : options_(options),
          pictures_(std::move(pictures)),
          inputFiles_(std::move(inputFiles)),
          report_(report),
          progress_(progress) {
        counts_.total = int(pictures_.size());
    }

    // Takes pictures until none is left. Each worker keeps its finders loaded
    // from one picture to the next.
    void work(int finderThreads) {
        LoadedFinders finders(finderThreads);
        for (std::size_t i; (i = next_++) < pictures_.size();) runOne(pictures_[i], finders);
    }

    const BatchCounts& counts() const { return counts_; }
    bool reportFailed() const { return reportFailed_; }

private:
    void runOne(const PlannedPicture& picture, LoadedFinders& finders) {
        const auto start = std::chrono::steady_clock::now();
        if (options_.batchSettings.skipExisting && upToDate(picture.input, picture.output)) {
            end(picture, PictureStatus::Skipped, nullptr, 0);
            return;
        }
        PictureRun run = prepare(picture);
        if (run.error.empty())
            run = runPicture(options_, picture.input, picture.output, finders, nullptr, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        end(picture, run.ok ? PictureStatus::Ok : PictureStatus::Failed, &run, seconds);
    }

    // Whatever stops the picture before it is read, or makes its folder;
    // an error-free run when it may go ahead.
    PictureRun prepare(const PlannedPicture& picture) const {
        if (!picture.refusal.empty()) return refused(picture.refusal);
        if (options_.inPlace) return {};
        struct stat existing;
        if (stat(picture.output.c_str(), &existing) == 0 &&
            inputFiles_.count({existing.st_dev, existing.st_ino}))
            return refused(picture.output + " is an INPUT; --in-place writes over INPUTs");
        // Folders are made for pictures that exist, not for a typo in a list.
        const fs::path folder = fs::path(picture.output).parent_path();
        struct stat input;
        std::error_code error;
        if (!folder.empty() && stat(picture.input.c_str(), &input) == 0 &&
            !fs::create_directories(folder, error) && error) {
            PictureRun run;
            run.stage = PictureStage::Write;
            run.error = "can't write " + picture.output + ": " + error.message();
            return run;
        }
        return {};
    }

    void end(const PlannedPicture& picture, PictureStatus status, const PictureRun* run,
             double seconds) {
        const std::string line = reportLine(picture.input, picture.output, status, run, seconds);
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.done;
        if (status != PictureStatus::Skipped) ++counts_.worked;
        if (status == PictureStatus::Failed) {
            ++counts_.failed;
            // Messages naming a file stand alone; the others say whose they are.
            progress_.message("tessary-cli: " +
                              (run->stage == PictureStage::Operate ? picture.input + ": " : "") +
                              run->error);
        }
        if (report_ && !reportFailed_ && !report_->add(line)) {
            reportFailed_ = true;
            progress_.message("tessary-cli: can't write the report " +
                              options_.batchSettings.report);
        }
        progress_.update(counts_);
    }

    const CliOptions& options_;
    const std::vector<PlannedPicture> pictures_;
    const std::set<FileId> inputFiles_;
    BatchReport* report_;
    ProgressLine& progress_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    BatchCounts counts_;
    bool reportFailed_ = false;
};

// Checks the output folder: it must be there already, a folder, and writable.
std::string outputFolderError(const std::string& folder) {
    struct stat found;
    if (stat(folder.c_str(), &found) != 0) return "--out-dir " + folder + ": no such folder";
    if (!S_ISDIR(found.st_mode)) return "--out-dir " + folder + ": not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "--out-dir " + folder + ": can't write in it";
    return {};
}

}  // namespace

int runManyPictures(const CliOptions& options, std::FILE* standardInput, std::FILE* errors,
                    bool errorsIsTerminal, std::string& usageError) {
    const BatchSettings& settings = options.batchSettings;
    std::vector<std::string> inputs = settings.inputs;
    if (!settings.filesFrom.empty()) {
        InputList list = readInputList(settings.filesFrom, settings.nulSeparated, standardInput);
        if (!list.error.empty()) {
            usageError = list.error;
            return 2;
        }
        inputs.insert(inputs.end(), list.names.begin(), list.names.end());
    }
    BatchPlan plan = planBatch(inputs, settings, options.inPlace);
    if (!plan.error.empty()) {
        usageError = plan.error;
        return 2;
    }
    if (!settings.outDir.empty()) {
        usageError = outputFolderError(settings.outDir);
        if (!usageError.empty()) return 2;
    }
    // Opened last: a usage error leaves no report behind.
    BatchReport report;
    if (!settings.report.empty()) {
        usageError = report.open(settings.report);
        if (!usageError.empty()) return 2;
    }

    const bool shown = settings.progress == ProgressShown::Always ||
                       (settings.progress == ProgressShown::WhenTerminal && errorsIsTerminal);
    ProgressLine progress(errors, shown);
    const int cores = usableCores();
    const int jobs = std::clamp(settings.jobs ? settings.jobs : cores, 1,
                                std::max(1, int(plan.pictures.size())));
    // The workers share the cores: a worker reads a picture's text on
    // its share of them rather than on all, and looks for faces so too.
    const int finderThreads = std::max(1, cores / jobs);

    Batch batch(options, std::move(plan.pictures), options.inPlace ? std::set<FileId>{}
                                                                   : filesOf(inputs),
                settings.report.empty() ? nullptr : &report, progress);
    progress.update(batch.counts());
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs; ++i) {
        try {
            workers.emplace_back([&] { batch.work(finderThreads); });
        } catch (const std::system_error&) {
            break;  // fewer workers, the same pictures
        }
    }
    batch.work(finderThreads);
    for (std::thread& worker : workers) worker.join();

    const BatchCounts& counts = batch.counts();
    progress.finish(counts);
    if (counts.failed > 0)
        std::fprintf(errors, "tessary-cli: %d of %d pictures failed\n", counts.failed,
                     counts.total);
    return counts.failed > 0 || batch.reportFailed() ? 1 : 0;
}

}  // namespace tessary
