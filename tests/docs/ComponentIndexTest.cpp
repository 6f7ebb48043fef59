// docs/components.md is written from the code and the scenes by tools/component-index; a script
// added, renamed or moved, or a scene that starts or stops using one, must be followed by a run
// of the tool, or the index lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(ComponentIndex, TheCommittedIndexIsTheOneTheToolWrites) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the tool";
    const std::string tool = std::string(SWIM_SOURCE_DIR) + "/tools/component-index";
    const int status = std::system((tool + " --check").c_str());
    EXPECT_EQ(status, 0) << "docs/components.md is out of date: run tools/component-index";
}
