/*
 * Applies a fixed pattern of store changes for one writer and works out what must remain
 * afterwards. The pattern depends on nothing but the writer's name and the change index, so the
 * expected folders, flag and operation count are computed without reading the store. The run and
 * the predictions share the same index rules.
 */
#include "tests/faults/config_churn.h"

#include <algorithm>

namespace sorvane::test {
namespace {

std::string folder(const std::string& writer, int index) {
    return "/fault/" + writer + "/" + std::to_string(index);
}

bool removes_earlier(int index) {
    return index % 4 == 3;
}

bool sets_flag(int index) {
    return index % 3 == 2;
}

} // namespace

int run_config_churn(const ConfigManager& store, const std::string& writer, int changes) {
    int failures = 0;
    for (int i = 0; i < changes; ++i) {
        failures += store.add_checked_folder(folder(writer, i)) ? 0 : 1;
        if (removes_earlier(i)) {
            // Index 3 removes folder 1 and index 7 removes folder 5, so the target is never
            // negative and was added earlier in this series.
            failures += store.remove_checked_folder(folder(writer, i - 2)) ? 0 : 1;
        }
        if (sets_flag(i)) {
            failures += store.set_flag(churn_flag_key(writer), i % 2 == 0) ? 0 : 1;
        }
    }
    return failures;
}

std::vector<std::string> churn_folders(const std::string& writer, int changes) {
    std::vector<std::string> kept;
    const auto removed = churn_removed_folders(writer, changes);
    for (int i = 0; i < changes; ++i) {
        if (std::find(removed.begin(), removed.end(), folder(writer, i)) == removed.end()) {
            kept.push_back(folder(writer, i));
        }
    }
    return kept;
}

std::vector<std::string> churn_removed_folders(const std::string& writer, int changes) {
    std::vector<std::string> removed;
    for (int i = 0; i < changes; ++i) {
        if (removes_earlier(i)) {
            // The offset of 2 must match the one in run_config_churn.
            removed.push_back(folder(writer, i - 2));
        }
    }
    return removed;
}

int churn_operations(int changes) {
    int operations = 0;
    for (int i = 0; i < changes; ++i) {
        operations += 1 + (removes_earlier(i) ? 1 : 0) + (sets_flag(i) ? 1 : 0);
    }
    return operations;
}

std::string churn_flag_key(const std::string& writer) {
    return "fault_flag_" + writer;
}

bool churn_flag_value(int changes) {
    // The last setting wins, so the search runs backwards: with 7 changes, index 5 is found first
    // and gives false.
    for (int i = changes - 1; i >= 0; --i) {
        if (sets_flag(i)) {
            return i % 2 == 0;
        }
    }
    return false;
}

} // namespace sorvane::test
