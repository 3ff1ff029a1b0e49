/*
 * Runs a search on a detached thread while the caller waits for its findings or a stop request,
 * whichever comes first. Both sides hold the same heap block through a shared_ptr, so the caller
 * can leave early without pulling the picture from under the thread. A process-wide count rises
 * before the thread starts and falls as its last step.
 */
#include "tools/detect/background_search.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace tessary {

namespace {

// The searches still running, stopped or not. The process waits for them
// as it exits, before the libraries' own globals go, which were made
// before this first use.
class RunningSearches {
public:
    static RunningSearches& all() {
        static RunningSearches running;
        return running;
    }

    void started() {
        const std::lock_guard lock(mutex_);
        ++count_;
    }

    void ended() {
        const std::lock_guard lock(mutex_);
        --count_;
        // Notified with the lock still held, so the destructor can't see zero and destroy none_
        // during this call.
        none_.notify_all();
    }

    ~RunningSearches() {
        std::unique_lock lock(mutex_);
        none_.wait(lock, [&] { return count_ == 0; });
    }

private:
    RunningSearches() = default;
    std::mutex mutex_;
    std::condition_variable none_;
    int count_ = 0;
};

// What the search and its caller share, kept by whichever ends last.
struct Search {
    Search(const Image& picture, std::stop_token stop,
           std::function<Findings(const Image&, std::stop_token)> run)
        : picture(picture), stop(std::move(stop)), run(std::move(run)) {}

    Image picture;
    std::stop_token stop;
    std::function<Findings(const Image&, std::stop_token)> run;
    std::mutex mutex;
    // The _any kind, since std::condition_variable has no wait that takes a stop token.
    std::condition_variable_any done;
    std::optional<Findings> findings;
};

}  // namespace

Findings searchInBackground(const Image& picture, std::stop_token stop,
                            std::function<Findings(const Image&, std::stop_token)> search) {
    if (stop.stop_requested()) return {{}, kSearchStopped};
    std::shared_ptr<Search> shared;
    try {
        shared = std::make_shared<Search>(picture, stop, std::move(search));
        // Counted before the thread exists, so an exit right after can't miss it; the inner catch
        // takes the count back if no thread starts.
        RunningSearches::all().started();
        try {
            std::thread([shared]() mutable {
                Findings findings = shared->run(shared->picture, shared->stop);
                {
                    const std::lock_guard lock(shared->mutex);
                    shared->findings = std::move(findings);
                    shared->done.notify_all();
                }
                // Let go before the count falls: where the caller has left, this frees the picture
                // and the callable while exit still waits.
                shared.reset();
                RunningSearches::all().ended();
            }).detach();
        } catch (...) {
            RunningSearches::all().ended();
            throw;
        }
    } catch (const std::bad_alloc&) {
        return {{}, "not enough memory to start the search"};
    } catch (const std::system_error&) {
        return {{}, "no thread could be started for the search"};
    }
    std::unique_lock lock(shared->mutex);
    // False only when stop was requested with no findings stored; findings already there are
    // returned even then.
    if (!shared->done.wait(lock, stop, [&] { return shared->findings.has_value(); }))
        return {{}, kSearchStopped};
    return std::move(*shared->findings);
}

}  // namespace tessary
