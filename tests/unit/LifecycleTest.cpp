#include "Fixture.h"

TEST_F(ModuleTest, ExportsFixedResults) {
    EXPECT_EQ(linkVersion[0], 3);
    EXPECT_EQ(linkVersion[1] | linkVersion[2] | linkVersion[3], 0);
    char name[] = "Veskar";
    EXPECT_TRUE(onStartup(name));
}
