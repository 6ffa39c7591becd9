#include "screens/HeroInfo.h"

#include "core/Module.h"

void hideHeroInfo() { mod().heroInfo.heroInfoShown = false; }
