// The one object that knows where the checkout is: every other object of the tests is built
// without it, so a clone in another folder reuses them from the compiler cache.
#include "support/SourceTree.h"

namespace velnor7::testing {

std::filesystem::path SourceTree() { return VELNOR7_SOURCE_DIR; }

}  // namespace velnor7::testing
