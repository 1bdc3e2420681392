// One writer's series of configuration changes, run alike by the driver program and
// by the test's own threads, and what the series must leave behind.
#pragma once

#include "shared/config_manager.h"

#include <string>
#include <vector>

namespace sorvane::test {

// Makes `changes` changes as `writer`: each adds a folder of the writer's own; every
// fourth also removes the folder added two changes before; every third sets the
// writer's flag. Returns how many operations reported failure.
int run_config_churn(const ConfigManager& store, const std::string& writer, int changes);

// The writer's folders that must be in the list afterwards, in the order added.
std::vector<std::string> churn_folders(const std::string& writer, int changes);
// The writer's folders that must be gone afterwards.
std::vector<std::string> churn_removed_folders(const std::string& writer, int changes);
// How many operations a series of `changes` changes makes.
int churn_operations(int changes);
std::string churn_flag_key(const std::string& writer);
// The flag's value after the series (false when the series never set it).
bool churn_flag_value(int changes);

} // namespace sorvane::test
