// Configuration values read once at startup from the module's section of
// "DynRPG.ini" and only read afterwards, as cfg().keyName. They live from
// load to unload with the module's state (core/Module.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class ConfigType : uint8_t { Integer, Flag, Number, Text, List };

// How each type of value is held.
template <ConfigType> struct ConfigStorage;
template <> struct ConfigStorage<ConfigType::Integer> { using type = int32_t; };
template <> struct ConfigStorage<ConfigType::Flag> { using type = uint8_t; };  // 0 or 1
template <> struct ConfigStorage<ConfigType::Number> { using type = float; };
template <> struct ConfigStorage<ConfigType::Text> { using type = std::string; };
template <> struct ConfigStorage<ConfigType::List> { using type = std::vector<int32_t>; };
template <ConfigType type> using ConfigStorageOf = typename ConfigStorage<type>::type;

// Every key once: its name, which is also its member's name, and its type.
// An id of 0 or below switches off the feature that would use it, with two
// exceptions: a ...VariableStart key starts its block of per-hero variables
// at its value (hero a's variable is the value + a - 1, so 0 puts hero 2's
// in variable 1), and a counter trigger key is compared with the rows'
// triggers as it is, 0 included.
#define VESKAR_CONFIGURATION_KEYS(KEY)                     \
    /* resist colouring */                                 \
    KEY(resistTextColor, Flag)                             \
    /* shop prices */                                      \
    KEY(shopBuyPercentageVariable, Integer)                \
    KEY(shopSellPercentageVariable, Integer)               \
    /* damage and defeat */                                \
    KEY(hpDamageColor, Integer)                            \
    /* hero action rewrites */                             \
    KEY(mimeSkillId, Integer)                              \
    /* monster action rewrites, chain skills and blocks */ \
    KEY(curseConditionId, Integer)                         \
    KEY(blockAttackSkillId, Integer)                       \
    KEY(blockPhysicalSkillId, Integer)                     \
    KEY(blockMagicSkillId, Integer)                        \
    KEY(monsterScaleVariableSTR, Integer)                  \
    KEY(monsterScaleVariableHP, Integer)                   \
    /* post-action effects */                              \
    KEY(hpRestoreColor, Integer)                           \
    /* steal */                                            \
    KEY(stealCommonSwitch, Integer)                        \
    KEY(stealRareSwitch, Integer)                          \
    KEY(stealMoneySwitch, Integer)                         \
    KEY(stealRepeatSwitch, Integer)                        \
    KEY(stealFailBonus, Integer)                           \
    KEY(duplicatorSwitch, Integer)                         \
    KEY(masterThiefSwitch, Integer)                        \
    KEY(heroTotalStealsVariable, Integer)                  \
    /* counter-attacks */                                  \
    KEY(counterSkillSwitch, Integer)                       \
    KEY(counterSelfNextSwitch, Integer)                    \
    KEY(counterSelfImmediateSwitch, Integer)               \
    KEY(counterResistDownSwitch, Integer)                  \
    KEY(counterItemSwitch, Integer)                        \
    KEY(counterConditionSwitch, Integer)                   \
    KEY(counterResistSwitch, Integer)                      \
    KEY(counterRaspSwitch, Integer)                        \
    KEY(counterReviveSwitch, Integer)                      \
    KEY(counterBoonSwitch, Integer)                        \
    KEY(counterHealSwitch, Integer)                        \
    KEY(counterPhysicalSwitch, Integer)                    \
    KEY(healAttributeId, Integer)                          \
    KEY(counterMessageSwitch, Integer)                     \
    KEY(counterMessageFrames, Integer)                     \
    KEY(counterNextSwitch, Integer)                        \
    KEY(counterImmediateSwitch, Integer)                   \
    KEY(counterReturnNextSwitch, Integer)                  \
    KEY(counterReturnImmediateSwitch, Integer)             \
    KEY(counterPercentageGlobalVariable, Integer)          \
    KEY(counterAttributes, List)                           \
    KEY(counterSwitches, List)                             \
    KEY(boonList, List)                                    \
    KEY(conditionList, List)                               \
    /* morph */                                            \
    KEY(morphItemSwitch, Integer)                          \
    KEY(morphMoneySwitch, Integer)                         \
    /* stagger */                                          \
    KEY(staggerConditionId, Integer)                       \
    KEY(staggerSwitch, Integer)                            \
    /* launch and leap */                                  \
    KEY(launchFlashInterval, Integer)                      \
    KEY(launchTime, Integer)                               \
    KEY(launchCoefficient, Number)                         \
    KEY(launchConditionId, Integer)                        \
    /* hero conditions */                                  \
    KEY(heroMinATB, Integer)                               \
    KEY(partyChangingSwitch, Integer)                      \
    KEY(woundConditionId, Integer)                         \
    KEY(virusConditionId, Integer)                         \
    KEY(bubbleConditionId, Integer)                        \
    KEY(woundedPercentLoss, Integer)                       \
    KEY(quickConditionId, Integer)                         \
    KEY(quickLimitVariable, Integer)                       \
    KEY(floatConditionId, Integer)                         \
    KEY(floatImmunityAttributeId, Integer)                 \
    /* monster conditions */                               \
    KEY(ejectConditionId, Integer)                         \
    KEY(ejectXSpeed, Integer)                              \
    KEY(ejectYSpeed, Integer)                              \
    /* nova, kamikaze, condemn, hex and death sentence */  \
    KEY(deathSentenceSwitch, Integer)                      \
    KEY(novaConditionId, Integer)                          \
    KEY(novaHeroVariable, Integer)                         \
    KEY(novaMonsterVariable, Integer)                      \
    KEY(kamikazeHeroVariable, Integer)                     \
    KEY(kamikazeMonsterVariable, Integer)                  \
    KEY(hexConditionId, Integer)                           \
    KEY(hexPercentDamage, Integer)                         \
    KEY(condemnFirstConditionId, Integer)                  \
    KEY(condemnLastConditionId, Integer)                   \
    KEY(autoReviveConditionId, Integer)                    \
    KEY(condemnHeroVariable, Integer)                      \
    KEY(condemnMonsterVariable, Integer)                   \
    KEY(hexHeroVariable, Integer)                          \
    KEY(hexMonsterVariable, Integer)                       \
    KEY(kamikazeTotalVariable, Integer)                    \
    KEY(hexDamageVariable, Integer)                        \
    KEY(novaHeroAnimationIdVariable, Integer)              \
    KEY(novaMonsterAnimationIdVariable, Integer)           \
    /* drain and growing weapons */                        \
    KEY(weaponKillsVariable, Integer)                      \
    /* battle set-up */                                    \
    KEY(bestiaryStartSwitch, Integer)                      \
    /* battle statistics */                                \
    KEY(heroTotalHpDamageVariableStart, Integer)           \
    KEY(heroTotalHpHealVariableStart, Integer)             \
    KEY(heroTotalDeathsVariableStart, Integer)             \
    KEY(heroTotalKillsVariableStart, Integer)              \
    KEY(heroTotalAttacksVariableStart, Integer)            \
    KEY(heroTotalSkillsVariableStart, Integer)             \
    KEY(heroTotalItemsVariableStart, Integer)              \
    KEY(heroTotalDragonKillsVariable, Integer)             \
    KEY(heroTotalDefendsVariable, Integer)                 \
    KEY(heroTotalMpExpendVariableStart, Integer)           \
    KEY(heroTotalDamageDealtVariableStart, Integer)        \
    KEY(heroHighestDamageDealtVariableStart, Integer)      \
    KEY(heroHighestHealVariable, Integer)                  \
    KEY(heroHighestCumulativeDamageDealtVariable, Integer) \
    KEY(heroHighestCumulativeHealVariable, Integer)        \
    KEY(heroHighestCumulativeHpDamageVariable, Integer)    \
    KEY(heroHighestCumulativeMpExpendVariable, Integer)    \
    KEY(dragonAttribute, Integer)                          \
    KEY(heroHighestCumulativeDeathsVariable, Integer)      \
    KEY(heroHighestHpDamageVariableStart, Integer)         \
    KEY(heroTotalTurnsVariableStart, Integer)              \
    KEY(heroHighestCumulativeTurnsVariable, Integer)       \
    KEY(partyTotalItemsVariable, Integer)                  \
    /* map steps */                                        \
    KEY(stepVariable, Integer)                             \
    /* battle message log */                               \
    KEY(battleMessageDisplay, Flag)                        \
    KEY(battleMessageDelay, Integer)                       \
    KEY(battleMessageSpeed, Integer)                       \
    KEY(battleMessageAlpha, Integer)                       \
    KEY(battleMessageX, Integer)                           \
    KEY(battleMessageY, Integer)                           \
    KEY(battleMessageFade, Integer)                        \
    /* scan panel and bestiary */                          \
    KEY(scanBoxAlpha, Integer)                             \
    KEY(scanMonsterAlpha, Integer)                         \
    KEY(scanFadeSpeed, Integer)                            \
    KEY(scanDelay, Integer)                                \
    KEY(bestiaryBoxAlpha, Integer)                         \
    KEY(bestiaryMonsterAlpha, Integer)                     \
    /* victory panels */                                   \
    KEY(victoryInfoAlpha, Integer)                         \
    KEY(victoryInfoSpeed, Integer)                         \
    KEY(victoryInfoFlashSpeed, Integer)                    \
    KEY(victoryInfoBackgroundColor, Flag)                  \
    KEY(levelUpSound, Text)                                \
    KEY(victoryInfo, Flag)                                 \
    KEY(victoryInfoBaseStats, Flag)                        \
    /* hero info overlay */                                \
    KEY(skillShardCurrentStartVariable, Integer)           \
    KEY(skillShardTotalStartVariable, Integer)             \
    KEY(heroInfoBottomBackgroundAlpha, Integer)            \
    KEY(heroInfoBackgroundAlpha, Integer)                  \
    KEY(heroInfoBackgroundColor, Flag)                     \
    KEY(monsterScaleVariableEXP, Integer)                  \
    KEY(monsterScaleVariableGP, Integer)                   \
    KEY(monsterScaleVariableItemDrop, Integer)             \
    KEY(trueLevelStartVariable, Integer)                   \
    KEY(heroWeaponStyleStartVariable, Integer)             \
    KEY(petrifyConditionId, Integer)                       \
    KEY(poisonConditionId, Integer)                        \
    KEY(frozenConditionId, Integer)                        \
    /* item information page */                            \
    KEY(boostAttributeId, Integer)                         \
    KEY(shellAttributeId, Integer)                         \
    KEY(slayerList, List)                                  \
    KEY(elementList, List)                                 \
    KEY(symbolAttributeList, List)                         \
    KEY(namedAttributeList, List)                          \
    KEY(physicalAttributeList, List)                       \
    /* equipment comparison */                             \
    KEY(hintTimer, Integer)                                \
    /* party and stagger gauges */                         \
    KEY(staggerBarXShift, Integer)                         \
    KEY(staggerBarYShift, Integer)                         \
    /* below 1 it acts as 1 wherever it divides */         \
    KEY(refreshRate, Integer)                              \
    /* hunt strip */                                       \
    KEY(menuLauncherSwitch, Integer)                       \
    KEY(miniMapAlphaVariable, Integer)                     \
    KEY(miniMapDisabledSwitch, Integer)                    \
    KEY(menuRunningSwitch, Integer)                        \
    KEY(huntInfoDisplayVariable, Integer)                  \
    KEY(huntPreyCountVariable, Integer)                    \
    KEY(huntPredatorCountVariable, Integer)                \
    KEY(huntItemCountVariable, Integer)                    \
    /* read and kept, used by no feature */                \
    KEY(morphAttributeId, Integer)                         \
    KEY(morphSwitch, Integer)

// One member per key, named exactly as the key. Lists and the text are empty
// until startup fills them.
struct Configuration {
#define VESKAR_CONFIG_MEMBER(name, kind) ConfigStorageOf<ConfigType::kind> name{};
    VESKAR_CONFIGURATION_KEYS(VESKAR_CONFIG_MEMBER)
#undef VESKAR_CONFIG_MEMBER
};

// A key's member; the alternatives follow the order of ConfigType.
using ConfigMember = std::variant<int32_t Configuration::*, uint8_t Configuration::*, float Configuration::*,
                                  std::string Configuration::*, std::vector<int32_t> Configuration::*>;

struct ConfigKey {
    std::string_view name;
    ConfigType type;
    ConfigMember member;
};

inline constexpr ConfigKey kConfigurationKeys[] = {
#define VESKAR_CONFIG_ENTRY(name, kind) ConfigKey{#name, ConfigType::kind, &Configuration::name},
    VESKAR_CONFIGURATION_KEYS(VESKAR_CONFIG_ENTRY)
#undef VESKAR_CONFIG_ENTRY
};

constexpr size_t countConfigKeys(ConfigType type) {
    size_t count = 0;
    for (const ConfigKey& key : kConfigurationKeys) count += key.type == type ? 1 : 0;
    return count;
}

constexpr bool configMembersMatchTypes() {
    for (const ConfigKey& key : kConfigurationKeys)
        if (key.member.index() != static_cast<size_t>(key.type)) return false;
    return true;
}

static_assert(std::size(kConfigurationKeys) == 164);
static_assert(countConfigKeys(ConfigType::Integer) == 147);
static_assert(countConfigKeys(ConfigType::Flag) == 6);
static_assert(countConfigKeys(ConfigType::Number) == 1);
static_assert(countConfigKeys(ConfigType::Text) == 1);
static_assert(countConfigKeys(ConfigType::List) == 9);
static_assert(configMembersMatchTypes());

// The C library's atoi: leading white space skipped, an optional sign, then
// decimal digits up to the first other character; no digit gives 0. A number
// beyond 32 bits saturates to the nearest end of the range.
int32_t parseInteger(std::string_view text);

// Splits at every ",": one element more than the text has commas, each piece
// read by parseInteger, so an empty piece gives 0.
std::vector<int32_t> parseIntegerList(std::string_view text);

// The section's key/value map, keys compared byte by byte: the first "="
// splits a line, nothing is trimmed, a line without "=" is both key and
// value, and the last line of a repeated key wins.
std::map<std::string, std::string> loadConfiguration(const std::string& section);

// Reads the section named by the module's name and sets every value.
void loadConfigurationValues(const std::string& section);

// The configuration: written by the startup step, read everywhere else.
Configuration& configuration();
inline const Configuration& cfg() { return configuration(); }
