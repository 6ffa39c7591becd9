// What the module builds for every feature to use: the sound effects and
// the picture file names made at load, and the scratch images made by
// onInitFinished.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Host.h"

// The sound effects built at load.
struct PluginSounds {
    SoundEffect scanCloseSound{"Sound/ff7ok.wav", 100, 100, 50};
    SoundEffect failureSound{"Sound/Failure1.wav", 100, 100, 50};
    SoundEffect itemSound{"Sound/Item1.wav", 100, 100, 50};
    SoundEffect moneySound{"Sound/Item3.wav", 100, 100, 50};
    SoundEffect regenSound{"Sound/Burst_02.wav", 100, 150, 50};
    SoundEffect freebieSound{"Sound/Black_Trial.wav", 100, 50, 50};
    SoundEffect enemyDieSound{"Sound/enemy_die.wav", 100, 100, 50};
    SoundEffect counterSound{"Sound/Grand_Dragon_02.wav", 100, 70, 50};
    SoundEffect staggerSound{"Sound/IceSword1.wav", 100, 100, 50};
    SoundEffect launchJumpSound{"Sound/Jump2.wav", 100, 90, 50};
    SoundEffect launchHitSound{"Sound/Hit_09.wav", 100, 80, 50};
};

// Picture file names built at load.
struct PictureNames {
    std::string scanBoxPicture = "Picture/Black.png";
    std::string bestiaryBoxPicture = "Picture/Black.png";
    std::string battleMessageBoxPicture = "Picture/Black.png";
    std::string whitePicture = "Picture/White.png";
    // By hero id 1..12 (entry id - 1).
    std::array<std::string, kHeroIds> heroBackground{
        "Picture/BG_Blood.png",  "Picture/BG_Blue.png",       "Picture/BG_Yellow.png", "Picture/BG_Green.png",
        "Picture/BG_Turquoise.png", "Picture/BG_Pink.png",    "Picture/BG_Orange.png", "Picture/BG_Chartreuse.png",
        "Picture/BG_Shadow.png", "Picture/BG_Cyan.png",       "Picture/BG_Purple.png", "Picture/BG_Red.png"};
};

// The background picture of a hero, or an empty name for an id outside 1..12.
std::string heroBackgroundOf(int32_t heroId);

// The shared scratch images made by onInitFinished and destroyed by onExit
// (core/Lifecycle.cpp). The window image and the mirror's scratch belong to
// the drawing helpers (engine/Drawing.h), the item screens' layers to the
// item page (screens/ItemInfo.h).
struct PersistentImages {
    Image* scratchImage = nullptr;  // holds the HUD sheet after onInitFinished
    Image* poseScratchImage = nullptr;
};

const PluginSounds& sounds();
const PictureNames& pictures();
PersistentImages& persistentImages();
