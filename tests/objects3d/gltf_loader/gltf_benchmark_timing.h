// The timings the glTF benchmarks share: the import into a fresh store, and what it is measured
// against, the parser's own read of the file plus every accessor copied into arrays (as a program
// using the parser directly would do).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

// The folder of the running program, where the benchmarks write their generated files.
std::filesystem::path ProgramDir();

double Milliseconds(std::chrono::steady_clock::duration duration);

// The parser alone on a ".gltf" or ".glb": the file with its buffers, then every accessor's
// elements as floats; the milliseconds taken, or -1 when the parser refused the file. The parsed
// model and the arrays are freed after the clock stops, as the import's store is.
double ParseWithAccessors(const std::string& path);

// The importer into a fresh store (no GL, nothing to upload); the milliseconds taken. The store is
// freed after the clock stops.
double ImportMilliseconds(const std::string& path);
