// The configuration section: reading "DynRPG.ini" of the game folder, the
// key/value map and the conversion of every key by its type.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <variant>

#include "tests/unit/GameFolder.h"

namespace {

using Value = std::variant<int32_t, uint8_t, float, std::string, std::vector<int32_t>>;
using List = std::vector<int32_t>;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

Value flag(int value) { return static_cast<uint8_t>(value); }

const ConfigKey* findKey(std::string_view name) {
    for (const ConfigKey& key : kConfigurationKeys)
        if (key.name == name) return &key;
    return nullptr;
}

Value valueOf(const ConfigKey& key) {
    return std::visit(
        [](auto member) -> Value {
            const auto& value = cfg().*member;
            return Value(std::in_place_type<std::remove_cvref_t<decltype(value)>>, value);
        },
        key.member);
}

Value valueOf(std::string_view name) {
    const ConfigKey* key = findKey(name);
    EXPECT_NE(key, nullptr) << name;
    return key != nullptr ? valueOf(*key) : Value{};
}

Value defaultOf(ConfigType type) {
    switch (type) {
        case ConfigType::Integer: return int32_t{0};
        case ConfigType::Flag: return flag(0);
        case ConfigType::Number: return 0.0f;
        case ConfigType::Text: return std::string();
        case ConfigType::List: return List{0};
    }
    return {};
}

class Config : public GameFolderTest {
protected:
    void writeFile(const std::string& text) {
        std::ofstream(folder() + "/DynRPG.ini", std::ios::binary) << text;
    }
    // A freshly loaded module started on the given file (none when null).
    bool startWith(const char* fileText) {
        moduleUnload();
        moduleLoad();
        std::filesystem::remove(folder() + "/DynRPG.ini");
        if (fileText != nullptr) writeFile(fileText);
        char name[] = "Veskar";
        return onStartup(name);
    }
    void expectAllDefaults() {
        for (const ConfigKey& key : kConfigurationKeys)
            EXPECT_EQ(valueOf(key), defaultOf(key.type)) << key.name;
    }
};

struct ValueCase {
    const char* file;  // the section "[Veskar]" is put in front unless the text starts with "["
    const char* key;
    Value expected;
};

}  // namespace

TEST_F(Config, ListsAndTextAreEmptyUntilStartup) {
    for (const ConfigKey& key : kConfigurationKeys) {
        if (key.type == ConfigType::List) {
            EXPECT_EQ(valueOf(key), Value(List{})) << key.name;
        } else if (key.type == ConfigType::Text) {
            EXPECT_EQ(valueOf(key), Value(std::string())) << key.name;
        }
    }
}

TEST_F(Config, MissingFileSectionOrKeysGiveZeroEmptyTextAndListOfZero) {
    const char* files[] = {
        nullptr,                                // no DynRPG.ini
        "[Other]\nrefreshRate=5\nboonList=1,2\n",  // no section of the module
        "[Veskar]\n[Other]\nrefreshRate=5\n",      // an empty section
        "refreshRate=5\n",                         // keys outside any section
        "[Veskar]\nsomethingElse=4\n",             // none of the keys
    };
    for (const char* file : files) {
        SCOPED_TRACE(file != nullptr ? file : "(no file)");
        EXPECT_TRUE(startWith(file));
        expectAllDefaults();
    }
}

// Each key named in the file sets its own member, converted by its type.
TEST_F(Config, EveryKeyReachesItsOwnMember) {
    std::string file = "[Veskar]\n";
    int32_t n = 1;
    for (const ConfigKey& key : kConfigurationKeys) file += std::string(key.name) + "=" + std::to_string(n++) + ",-3\n";
    startWith(file.c_str());
    n = 1;
    for (const ConfigKey& key : kConfigurationKeys) {
        const int32_t value = n++;
        Value expected;
        switch (key.type) {
            case ConfigType::Integer: expected = value; break;
            case ConfigType::Flag: expected = flag(1); break;
            case ConfigType::Number: expected = static_cast<float>(value); break;
            case ConfigType::Text: expected = std::to_string(value) + ",-3"; break;
            case ConfigType::List: expected = List{value, -3}; break;
        }
        EXPECT_EQ(valueOf(key), expected) << key.name;
    }
}

TEST_F(Config, ValuesFollowTheReadingRules) {
    const ValueCase cases[] = {
        // integers: atoi
        {"refreshRate=1.5", "refreshRate", 1},
        {"refreshRate= 3", "refreshRate", 3},
        {"refreshRate=\t 9", "refreshRate", 9},
        {"refreshRate=3x", "refreshRate", 3},
        {"refreshRate=x3", "refreshRate", 0},
        {"refreshRate=-2", "refreshRate", -2},
        {"refreshRate=+7", "refreshRate", 7},
        {"refreshRate=007", "refreshRate", 7},
        {"refreshRate=", "refreshRate", 0},
        {"refreshRate=- 5", "refreshRate", 0},
        {"refreshRate=+-5", "refreshRate", 0},
        {"refreshRate=--5", "refreshRate", 0},
        // integers beyond 32 bits saturate
        {"refreshRate=2147483647", "refreshRate", kMax},
        {"refreshRate=2147483648", "refreshRate", kMax},
        {"refreshRate=-2147483648", "refreshRate", kMin},
        {"refreshRate=-2147483649", "refreshRate", kMin},
        {"refreshRate=4294967301", "refreshRate", kMax},
        {"refreshRate=-99999999999999999999999", "refreshRate", kMin},
        // flags: 1 when atoi is not 0
        {"victoryInfo=1", "victoryInfo", flag(1)},
        {"victoryInfo=2", "victoryInfo", flag(1)},
        {"victoryInfo=-1", "victoryInfo", flag(1)},
        {"victoryInfo=256", "victoryInfo", flag(1)},
        {"victoryInfo=4294967296", "victoryInfo", flag(1)},
        {"victoryInfo= 1", "victoryInfo", flag(1)},
        {"victoryInfo=0", "victoryInfo", flag(0)},
        {"victoryInfo=", "victoryInfo", flag(0)},
        {"victoryInfo=true", "victoryInfo", flag(0)},
        {"victoryInfo=yes", "victoryInfo", flag(0)},
        // the number: made from the integer reading
        {"launchCoefficient=1.5", "launchCoefficient", 1.0f},
        {"launchCoefficient=250", "launchCoefficient", 250.0f},
        {"launchCoefficient=-3", "launchCoefficient", -3.0f},
        // the text: the value as it stands
        {"levelUpSound=a=b", "levelUpSound", std::string("a=b")},
        {"levelUpSound= Sound/Up.wav ", "levelUpSound", std::string(" Sound/Up.wav ")},
        {"levelUpSound=", "levelUpSound", std::string()},
        // lists: split at every comma, each piece read on its own
        {"boonList=", "boonList", List{0}},
        {"boonList=7", "boonList", List{7}},
        {"boonList=3,5,", "boonList", List{3, 5, 0}},
        {"boonList=3,,5", "boonList", List{3, 0, 5}},
        {"boonList=1,,3", "boonList", List{1, 0, 3}},
        {"boonList=3, 5", "boonList", List{3, 5}},
        {"boonList=3 ,5", "boonList", List{3, 5}},
        {"boonList=,5", "boonList", List{0, 5}},
        {"boonList=,", "boonList", List{0, 0}},
        {"boonList=a,2x,-4", "boonList", List{0, 2, -4}},
        {"boonList=99999999999,-99999999999", "boonList", List{kMax, kMin}},
        // the map: last line of a key wins, keys byte-exact, the first "=" splits
        {"refreshRate=4\nrefreshRate=9", "refreshRate", 9},
        {"refreshRate=4\nrefreshRate=", "refreshRate", 0},
        {"refreshRate=4\nRefreshRate=9", "refreshRate", 4},
        {"VictoryInfo=1", "victoryInfo", flag(0)},
        {"victoryInfo =1", "victoryInfo", flag(0)},
        {" victoryInfo=1", "victoryInfo", flag(0)},
        {"refreshRate==5", "refreshRate", 0},
        // a line without "=" is its own key and value
        {"levelUpSound", "levelUpSound", std::string("levelUpSound")},
        {"refreshRate", "refreshRate", 0},
        {"boonList", "boonList", List{0}},
        // the section header in any case; only the module's section is read
        {"[veskar]\nrefreshRate=5", "refreshRate", 5},
        {"[VESKAR]\nrefreshRate=5", "refreshRate", 5},
        {"[Other]\nrefreshRate=5\n[Veskar]\nrefreshRate=6", "refreshRate", 6},
        {"[Veskar]\nrefreshRate=5\n[Other]\nrefreshRate=9", "refreshRate", 5},
        {"[Veskar]\r\nrefreshRate=5\r\nlevelUpSound=Up\r\n", "levelUpSound", std::string("Up")},
    };
    for (const ValueCase& c : cases) {
        const std::string file = c.file[0] == '[' ? c.file : std::string("[Veskar]\n") + c.file;
        SCOPED_TRACE(file);
        EXPECT_TRUE(startWith(file.c_str()));
        EXPECT_EQ(valueOf(c.key), c.expected);
    }
}

// Keys the file leaves out keep their default beside the keys it names.
TEST_F(Config, KeysLeftOutStayAtTheirDefault) {
    startWith("[Veskar]\nrefreshRate=5\nboonList=2,3\n");
    for (const ConfigKey& key : kConfigurationKeys) {
        if (key.name == "refreshRate" || key.name == "boonList") continue;
        EXPECT_EQ(valueOf(key), defaultOf(key.type)) << key.name;
    }
    EXPECT_EQ(cfg().refreshRate, 5);
    EXPECT_EQ(cfg().boonList, (List{2, 3}));
}
