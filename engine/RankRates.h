// A monster's rate on an attribute or a condition, chosen by its rank A to E,
// and the font colour of that rank for the monster information panel.
#pragma once

#include <cstdint>

// The monster is named by its database id, not by its battle slot.
int32_t monsterAttributeRate(int32_t monsterId, int32_t attributeId);
// Attribute colours show only with resistColours set (the resistTextColor key).
int32_t attributeRankColor(int32_t monsterId, int32_t attributeId, bool resistColours);
int32_t monsterConditionRate(int32_t monsterId, int32_t conditionId);
int32_t conditionRankColor(int32_t monsterId, int32_t conditionId);
