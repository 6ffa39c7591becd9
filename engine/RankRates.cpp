// Rank rates and colours. The rank is read only within the rank array, so the
// monster's record never changes. An id below 1 or one that names no record
// falls back as an unexpected rank byte does.
#include "engine/RankRates.h"

#include "engine/Engine.h"

namespace {

constexpr int32_t kRankCount = 5;
constexpr int32_t kRankC = 2;
constexpr int32_t kUnexpectedAttributeRate = 100;
constexpr int32_t kUnexpectedConditionRate = 50;
constexpr int32_t kPlainColor = 0;

// Font colours of ranks A to E.
constexpr int32_t kRankColors[kRankCount] = {11, 4, 0, 1, 16};

// The rate for the rank of id in the rank array: rate C past the array's
// end, the fallback for any byte outside A to E.
int32_t rateForRank(const DArray<uint8_t>& ranks, int32_t id, const int32_t (&rates)[kRankCount],
                    int32_t unexpected) {
    if (id > ranks.size) return rates[kRankC];
    const uint8_t rank = arrayPeek<uint8_t>(ranks, id, kDefaultRank);
    return rank < kRankCount ? rates[rank] : unexpected;
}

// The colour of the rank of id; 0 past the array's end and for unexpected bytes.
int32_t colorForRank(const DArray<uint8_t>& ranks, int32_t id) {
    if (id > ranks.size) return kPlainColor;
    const uint8_t rank = arrayPeek<uint8_t>(ranks, id, kDefaultRank);
    return rank < kRankCount ? kRankColors[rank] : kPlainColor;
}

}  // namespace

int32_t monsterAttributeRate(int32_t monsterId, int32_t attributeId) {
    MonsterTemplate* monster = monsterTemplate(monsterId);
    AttributeRecord* attribute = attributeRecord(attributeId);
    if (monster == nullptr || attribute == nullptr) return kUnexpectedAttributeRate;
    return rateForRank(monster->attributeRanks, attributeId, attribute->rates, kUnexpectedAttributeRate);
}

int32_t attributeRankColor(int32_t monsterId, int32_t attributeId, bool resistColours) {
    MonsterTemplate* monster = monsterTemplate(monsterId);
    if (monster == nullptr || attributeRecord(attributeId) == nullptr) return kPlainColor;
    if (attributeId > monster->attributeRanks.size || !resistColours) return kPlainColor;
    return colorForRank(monster->attributeRanks, attributeId);
}

int32_t monsterConditionRate(int32_t monsterId, int32_t conditionId) {
    MonsterTemplate* monster = monsterTemplate(monsterId);
    ConditionRecord* condition = conditionRecord(conditionId);
    if (monster == nullptr || condition == nullptr) return kUnexpectedConditionRate;
    return rateForRank(monster->conditionRanks, conditionId, condition->rates, kUnexpectedConditionRate);
}

// Condition colours do not depend on the resist colours.
int32_t conditionRankColor(int32_t monsterId, int32_t conditionId) {
    MonsterTemplate* monster = monsterTemplate(monsterId);
    if (monster == nullptr || conditionRecord(conditionId) == nullptr) return kPlainColor;
    return colorForRank(monster->conditionRanks, conditionId);
}
