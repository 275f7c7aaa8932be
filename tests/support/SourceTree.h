// The checkout the tests and benchmarks were built from: the shipped skin, default data and
// build files they read.
#pragma once

#include <filesystem>

namespace velnor7::testing {

std::filesystem::path SourceTree();

}  // namespace velnor7::testing
