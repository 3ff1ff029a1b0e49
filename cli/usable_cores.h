#pragma once

namespace tessary {

// The processors this process may run on: those of its affinity mask, which
// taskset, a cgroup's cpuset or a cluster scheduler's task narrow to a few,
// rather than every processor of the machine. At least 1.
int usableCores();

}  // namespace tessary
