// The main of a folder's test program (tests/SovraTest.cmake): runs the test it is started
// as, through the link named after the test (or with the test's name as first argument).
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace sovra::testgroup {
using Main = int (*)(int argc, char **argv);

static std::map<std::string, Main> &table()
{
    static std::map<std::string, Main> tests;
    return tests;
}

bool add(const char *name, Main main)
{
    if (!table().emplace(name, main).second) {
        std::fprintf(stderr, "test %s is registered twice\n", name);
        std::abort();
    }
    return true;
}
} // namespace sovra::testgroup

int main(int argc, char **argv)
{
    using namespace sovra::testgroup;
    // Tests find their data by paths relative to the program's folder, where ctest starts them.
    char self[PATH_MAX];
    if (realpath("/proc/self/exe", self)) {
        if (char *slash = std::strrchr(self, '/')) {
            *slash = '\0';
            if (chdir(self) != 0)
                std::perror("chdir");
        }
    }
    const char *started = argc > 0 ? argv[0] : "";
    if (const char *slash = std::strrchr(started, '/'))
        started = slash + 1;
    if (auto it = table().find(started); it != table().end())
        return it->second(argc, argv);
    if (argc > 1) {
        if (auto it = table().find(argv[1]); it != table().end()) {
            argv[1] = argv[0];
            return it->second(argc - 1, argv + 1);
        }
    }
    std::fprintf(stderr, "usage: <test> [test options] or %s <test> [test options]; the tests:\n", started);
    for (const auto &entry : table())
        std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
}
