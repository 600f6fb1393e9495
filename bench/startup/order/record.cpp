// Records which of the program's functions run, in the order they first run, for the
// start-up code order (bench/startup/order/make-order). Compiled only into a build made
// with -finstrument-functions-after-inlining; each function's entry calls the hook below.
// Written for that one measuring run: no locking beyond a spin lock, and a fixed table.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

extern "C" const char __ehdr_start; // the program's first byte (its load address)

namespace {

constexpr std::size_t kSlots = std::size_t(1) << 20;
std::uintptr_t seen[kSlots];
std::atomic_flag busy = ATOMIC_FLAG_INIT;
int out = -2; // -2: not opened yet; -1: not recording

__attribute__((no_instrument_function)) void note(std::uintptr_t offset)
{
    if (out == -2) {
        const char *path = std::getenv("SOVRA_ORDER_OUT");
        out = path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (out < 0)
        return;
    std::size_t i = (offset * 0x9E3779B97F4A7C15ull) >> 44;
    while (seen[i] != 0) {
        if (seen[i] == offset)
            return;
        i = (i + 1) & (kSlots - 1);
    }
    seen[i] = offset;
    char line[24];
    const int n = std::snprintf(line, sizeof line, "%lx\n", static_cast<unsigned long>(offset));
    if (::write(out, line, std::size_t(n)) < 0)
        out = -1;
}

} // namespace

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_enter(void *fn, void *)
{
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
    note(reinterpret_cast<std::uintptr_t>(fn) - reinterpret_cast<std::uintptr_t>(&__ehdr_start));
    busy.clear(std::memory_order_release);
}

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_exit(void *, void *)
{
}
