// The start-up benchmark's exits, compiled only into a client built for it (the CMake
// option SOVRA_BENCH_HOOKS, and bench/startup's own client): with SOVRA_BENCH_EXIT set to
// "rows" the program ends right where the first frame with mail rows is swapped; with
// "message" it opens the first row there and ends at the first frame that shows the message.
// Before it ends it prints its resident memory ("sovra-bench rss-kib=N"); with
// SOVRA_BENCH_SMAPS naming a file it also copies its memory map there.
#pragma once

class QQuickWindow;

namespace sovra::bench {

/// Watches the window from its creation on, when SOVRA_BENCH_EXIT asks for an exit.
void armExit(QQuickWindow *window);

} // namespace sovra::bench
