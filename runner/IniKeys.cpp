/*
 * Gathers the lines of the module's section from any of the three forms a scenario may use, then
 * compares each line's key with the configuration table. A key must match the table exactly, while
 * the suggestion for an unknown key ignores case, so a wrongly cased key is reported along with
 * its right spelling. Everything here only builds text: the warnings are returned and nothing is
 * changed or refused.
 */
#include "runner/IniKeys.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "shared/Config.h"

namespace runner {
namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Uses one row instead of a full table: before each inner step row[j] still holds the value from
// the previous letter of a, and diagonal the one before it. Swapped neighbours cost two: "maxph"
// against "maxhp" gives 2.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool isModuleKey(const std::string& key) {
    return std::any_of(std::begin(kConfigurationKeys), std::end(kConfigurationKeys),
                       [&](const ConfigKey& k) { return k.name == key; });
}

struct IniLine {
    size_t number;  // 1-based, in the form the scenario gives
    std::string text;
};

// The lines of the module's section as the scenario gives them.
std::vector<IniLine> sectionLines(const Json& ini, const std::string& directory, const std::string& section) {
    std::vector<IniLine> lines;
    if (ini.is_array()) {
        // The number counts all entries of the list, including skipped ones that aren't strings,
        // so it matches the position in the scenario.
        for (size_t i = 0; i < ini.size(); ++i)
            if (ini[i].is_string()) lines.push_back({i + 1, ini[i].get<std::string>()});
    } else if (ini.is_object()) {
        size_t number = 0;
        // Only the key matters for the check, so the value is left out and the text is rebuilt as
        // "key=".
        for (const auto& [key, value] : ini.items()) lines.push_back({++number, key + "="});
    } else if (ini.is_string()) {
        // A file that can't be opened yields no lines and therefore no warnings. Binary mode keeps
        // the '\r' of CRLF files, which is removed below.
        std::ifstream file(std::filesystem::path(directory) / ini.get<std::string>(), std::ios::binary);
        const std::string wanted = "[" + lower(section) + "]";
        bool inside = false;
        std::string line;
        for (size_t number = 1; std::getline(file, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') {
                const size_t close = line.find(']');
                // Text after the "]" is ignored, and a header without "]" ends the current
                // section. A section that appears twice is read both times.
                inside = close != std::string::npos && lower(line.substr(0, close + 1)) == wanted;
                continue;
            }
            if (inside) lines.push_back({number, line});
        }
    }
    return lines;
}

}  // namespace

std::string nearestConfigKey(const std::string& text) {
    const std::string wanted = lower(text);
    std::string nearest;
    size_t best = 0;
    for (const ConfigKey& key : kConfigurationKeys) {
        const size_t distance = editDistance(wanted, lower(key.name));
        // The strict comparison keeps the earlier key on a tie; the empty test lets the first key
        // in.
        if (nearest.empty() || distance < best) {
            nearest = key.name;
            best = distance;
        }
    }
    return nearest;
}

std::vector<std::string> iniKeyWarnings(const Json& ini, const std::string& directory, const std::string& section) {
    std::vector<std::string> warnings;
    for (const IniLine& line : sectionLines(ini, directory, section)) {
        if (line.text.empty() || line.text.front() == ';') continue;
        // Without "=" find returns npos and the whole line becomes the key. Spaces aren't trimmed,
        // so "refreshRate =1" has the unknown key "refreshRate ".
        const std::string key = line.text.substr(0, line.text.find('='));
        if (isModuleKey(key)) continue;
        const std::string place = ini.is_object()
                                      ? "ini entry " + std::to_string(line.number) + " \"" + key + "\""
                                      : "ini line " + std::to_string(line.number) + " \"" + line.text + "\"";
        warnings.push_back("veskar-run: warning: " + place + ": the key \"" + key +
                           "\" is none of the module's keys, so the module reads it as nothing (nearest key: " +
                           nearestConfigKey(key) + ")");
    }
    return warnings;
}

}  // namespace runner
