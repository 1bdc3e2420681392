// The details text of a conversion report: the failed lines as bullets, at most
// `max_items` of them, and how many were left out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sorvane {

// "• <line>" per line, then "...외 <k>개" when k lines were left out; an empty list
// gives an empty text.
std::string format_failed_items(const std::vector<std::string>& failed_files, std::size_t max_items = 10);

} // namespace sorvane
