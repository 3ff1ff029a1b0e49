# Builds for 64-bit ARM with Debian's cross compiler, against the :arm64
# libraries of the system it runs on, and runs the results under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Run with the root as the library prefix: the ARM loader and libc there
# belong together. The cross toolchain's own copies beside a foreign loader
# leave every forked child spinning.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# Headers and libraries come from the :arm64 packages only; programs (cmake's
# own helpers) from the machine that builds.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
