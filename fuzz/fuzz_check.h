// What every fuzz target shares: a check that ends the run like a crash (so the fuzzer
// keeps the input), and a scratch folder of its own for targets that work on files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entry point libFuzzer calls with each input; the replay program calls it with
// each file of a corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace sorvane::fuzz {

// Prints what failed and aborts when `holds` is false.
void check(bool holds, const char* what);

// A fresh folder for this process (in memory when /dev/shm is there), removed at exit.
const std::string& scratch_folder();

} // namespace sorvane::fuzz
