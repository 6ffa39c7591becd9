/*
 * Maps one-based hero ids onto the zero-based table of background pictures.
 */
#include "shared/Resources.h"

std::string heroBackgroundOf(int32_t heroId) {
    if (heroId < 1 || heroId > kHeroIds) return {};
    return pictures().heroBackground[heroId - 1];
}
