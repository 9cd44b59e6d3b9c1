// Keeps the program's cache of nulls out of the user's cache folder: every
// test process points XDG_CACHE_HOME at a folder of its own that it removes
// when it ends, so a run never reuses a null an earlier test process left.
#include <cstdlib>
#include <string>

#include "TestUtil.h"

namespace test_cache_folder {

struct TestCacheFolder {
    testutil::TempDir folder{"ferolith-test-cache"};
    TestCacheFolder() { setenv("XDG_CACHE_HOME", folder.Path().c_str(), 1); }
};

const TestCacheFolder kCacheFolder;

}  // namespace test_cache_folder
