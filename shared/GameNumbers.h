// Fixed game variables and switches the module uses without a configuration
// key.
#pragma once

#include <cstdint>

// Per mille scales of the monsters' HP, AP, STR, DEF, MAG and SPD, in this
// order from 4036 to 4041; 4036 also caps the monsters' HP in battle.
inline constexpr int32_t kMonsterHpScaleVariable = 4036;
// Per mille scales of the EXP and gold rewards, an offset added to the drop
// item id and a per mille scale of the drop rate.
inline constexpr int32_t kExpScaleVariable = 4042;
inline constexpr int32_t kGoldScaleVariable = 4043;
inline constexpr int32_t kDropIdOffsetVariable = 4044;
inline constexpr int32_t kDropRateScaleVariable = 4045;
// The monsters' missing HP, written by the command monsters_heal.
inline constexpr int32_t kMonstersHealVariable = 5306;
// The bestiary's encountered flag of monster id is switch base + id.
inline constexpr int32_t kBestiarySeenSwitchBase = 5214;
