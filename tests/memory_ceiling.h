#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace tessary::test {

// AddressSanitizer's reserved address space, or an emulator's, counts
// against a ceiling on the address space, which then can't be set.
#if defined(__SANITIZE_ADDRESS__) || defined(TESSARY_EMULATED)
inline constexpr bool kMemoryCeilingWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryCeilingWorks = false;
#else
inline constexpr bool kMemoryCeilingWorks = true;
#endif
#else
inline constexpr bool kMemoryCeilingWorks = true;
#endif

// Runs `check` in a child process that may take only `moreBytes` of address
// space beyond what it holds already, so that a larger allocation fails as
// it would on a machine out of memory. The child's exit status: what
// `check` returned, 0 for a pass; none when it died or the ceiling couldn't
// be set.
template <typename Check>
std::optional<int> underMemoryCeiling(long moreBytes, Check check) {
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t ceiling = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(moreBytes);
        const rlimit limit{ceiling, ceiling};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 125)
        return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace tessary::test
