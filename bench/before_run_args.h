// The command line of the benchmarks that can also measure the code of before:
// "--before" anywhere asks for that second measurement; the other arguments are
// positional, in order.
#pragma once

#include <string>
#include <vector>

namespace sorvane::bench {

struct BeforeRunArgs {
    bool before = false;
    std::vector<std::string> positional;

    // The positional argument at `index`, or `fallback` when it was not given.
    std::string at(std::size_t index, std::string fallback) const {
        return index < positional.size() ? positional[index] : std::move(fallback);
    }
};

inline BeforeRunArgs parse_before_run_args(int argc, char** argv) {
    BeforeRunArgs args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--before") {
            args.before = true;
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

} // namespace sorvane::bench
