// sorvane-fault-driver: one more process that writes the configuration or the central
// log as fast as it can, for the fault tests. All drivers of a run wait for a gate file
// so that they start at the same moment.
//
//   sorvane-fault-driver config <home> <writer> <changes> <gate>
//   sorvane-fault-driver log <log path> <writer> <lines> <gate> [<padding>]
#include "shared/config_manager.h"
#include "tests/faults/config_churn.h"
#include "tests/faults/log_churn.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

bool wait_for_gate(const std::string& gate) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    struct stat st {};
    while (::stat(gate.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Exit status 1: an operation failed; 2: the store printed a complaint.
int churn_config(const std::string& home, const std::string& writer, int changes) {
    std::ostringstream messages;
    const sorvane::ConfigManager store(home, &messages);
    const int failures = sorvane::test::run_config_churn(store, writer, changes);
    std::cerr << messages.str();
    return failures != 0 ? 1 : (messages.str().empty() ? 0 : 2);
}

int churn_log(const std::string& path, const std::string& writer, int lines, int padding) {
    int failures = 0;
    for (int i = 0; i < lines; ++i) {
        failures += sorvane::test::append_churn_line(path, writer, i, padding) ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::cerr
            << "usage: sorvane-fault-driver config|log <home|log path> <writer> <count> <gate> [<padding>]\n";
        return 64;
    }
    const std::string command = argv[1];
    const int count = std::stoi(argv[4]);
    if (!wait_for_gate(argv[5])) {
        std::cerr << "the gate never opened\n";
        return 3;
    }
    if (command == "config") {
        return churn_config(argv[2], argv[3], count);
    }
    if (command == "log") {
        return churn_log(argv[2], argv[3], count, argc == 7 ? std::stoi(argv[6]) : 0);
    }
    std::cerr << "unknown command " << command << '\n';
    return 64;
}
