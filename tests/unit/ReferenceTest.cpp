// docs/reference.md is written by hand; these tests keep it complete against
// the module's own tables: every configuration key and every comment command
// has its entry, written in backticks at the start of a table row.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/Comments.h"
#include "shared/Config.h"

namespace {

std::string referenceText() {
    std::ifstream file(std::string(VESKAR_SOURCE_DIR) + "/docs/reference.md", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names in backticks that open a table row ("| `name` |").
std::set<std::string> rowNames(const std::string& text) {
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        const size_t end = line.find('`', 3);
        if (end != std::string::npos) names.insert(line.substr(3, end - 3));
    }
    return names;
}

TEST(Reference, DescribesEveryConfigurationKeyAndEveryCommentCommand) {
    const std::string text = referenceText();
    ASSERT_FALSE(text.empty()) << "docs/reference.md is missing";
    const std::set<std::string> rows = rowNames(text);
    for (const ConfigKey& key : kConfigurationKeys)
        EXPECT_EQ(rows.count(std::string(key.name)), 1u) << "configuration key " << key.name << " has no row";
    const std::vector<std::string> commands = commentCommandNames();
    EXPECT_EQ(commands.size(), 30u);
    for (const std::string& command : commands)
        EXPECT_EQ(rows.count(command), 1u) << "comment command " << command << " has no row";
}

}  // namespace
