// What every fuzz target starts from: a quiet engine log, the generated asset tree as the
// asset root, a private scratch folder as the writable directory and the null renderer.
// Set up once per process; each target then feeds its parser one input at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzenv {

// Sets the engine up once (later calls do nothing). GLIMZO_FUZZ_LOG=1 in the environment
// keeps the engine log on stderr, for looking at what one input does.
void setUp();

// The scratch folder (ends with '/'): the writable directory, and a place for asset files
// made from an input. Removed when the process ends normally.
const std::string& scratchDir();

// Replaces a file of the scratch folder with the bytes, without the store's syncing (a
// fuzz run writes a file per input; the atomic write's fsync would be most of its time).
void writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size);

// Removes the files the game kept aside ("<name>.bad-...", "<name>.broken-N"): a damaged
// file is renamed to the first free name of its day, so thousands of them left in the
// folder would make every later input look through them all.
void removeKeptAside();

// The input as text, cut at nothing: embedded zero bytes stay.
inline std::string asText(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzenv
