/*
 * Turns the text lines of one configuration section into typed settings. loadConfigurationValues
 * first has the lines split into a key/value map, then walks the key table, where the type of each
 * member selects the assignValue overload that converts its text. Numbers, flags and list elements
 * all pass through parseInteger, so text without digits becomes 0 instead of an error.
 */
#include "shared/Config.h"

#include <limits>

#include "engine/Host.h"

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void assignValue(int32_t& member, const std::string& text) { member = parseInteger(text); }
// Only a nonzero number sets a flag: "2" gives 1, while "true" has no digits and gives 0.
void assignValue(uint8_t& member, const std::string& text) { member = parseInteger(text) != 0 ? 1 : 0; }
// Always a whole number: the value goes through the integer reading first.
void assignValue(float& member, const std::string& text) { member = static_cast<float>(parseInteger(text)); }
void assignValue(std::string& member, const std::string& text) { member = text; }
void assignValue(std::vector<int32_t>& member, const std::string& text) { member = parseIntegerList(text); }
}  // namespace

// The same reading in both builds, so the DLL does not depend on how the
// runtime's own atoi treats a number beyond 32 bits.
int32_t parseInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // One above the highest 32-bit value, because the lowest, -2147483648, has that magnitude.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Clamping at each digit also keeps the next product far below the 64-bit limit, however
        // long the number is.
        if (magnitude > kLimit) magnitude = kLimit;  // stays saturated for the digits that follow
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);  // -kLimit is exactly the lowest 32-bit value
}

std::vector<int32_t> parseIntegerList(std::string_view text) {
    std::vector<int32_t> list;
    for (;;) {
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            list.push_back(parseInteger(text));
            return list;
        }
        // "3,,8" passes here twice, giving 3 and 0; the comma-less rest "8" ends the list.
        list.push_back(parseInteger(text.substr(0, comma)));
        text.remove_prefix(comma + 1);
    }
}

std::map<std::string, std::string> loadConfiguration(const std::string& section) {
    std::map<std::string, std::string> values;
    for (const std::string& line : readConfigurationSection(section)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            values[line] = line;
        else
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

void loadConfigurationValues(const std::string& section) {
    const std::map<std::string, std::string> values = loadConfiguration(section);
    static const std::string kAbsent;
    Configuration& config = configuration();
    for (const ConfigKey& key : kConfigurationKeys) {
        const auto found = values.find(std::string(key.name));
        // A key without a line is still assigned: numbers and flags become 0, and a list becomes
        // one element 0, not an empty list.
        const std::string& text = found != values.end() ? found->second : kAbsent;
        std::visit([&](auto member) { assignValue(config.*member, text); }, key.member);
    }
}
