// The launchd stand-in's property-list reader on arbitrary bytes: a job it accepts has
// a label and something to run.
#include "fuzz/fuzz_check.h"
#include "platform/launchd/job_definition.h"

namespace {
using sorvane::fuzz::check;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto job = sorvane::launchd::parse_job_definition(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist", &error);
    if (!job) {
        check(!error.empty(), "a refused property list says why");
        return 0;
    }
    check(!job->label.empty(), "an accepted job has a label");
    check(!job->program_arguments.empty(), "an accepted job has arguments");
    check(job->throttle_interval >= 0 && job->exit_timeout >= 0, "intervals are not negative");
    job->executable();
    return 0;
}
