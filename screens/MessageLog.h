// The battle message log: a dark box and a text layer drawn over the battle.
// Battle mechanics and event commands add one line at a time; the battle
// frame shows the page, holds it and fades it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Records.h"

// The two layers, made anew at every battle start and destroyed by onExit.
struct MessageLogImages {
    Image* boxImage = nullptr;   // 320x240, "Picture/Black.png"
    Image* textImage = nullptr;  // 320x240, system palette
};
MessageLogImages& messageLogImages();

// Per battle.
struct MessageLogBattle {
    uint8_t displayStarted = 0;  // the window runs for the current line
};
MessageLogBattle& messageLogBattle();

// Carried across battles: the page goes on in the next battle, which adds
// its lines below the last battle's and shows a page still shown.
struct BattleMessageLog {
    // Where the next line goes and how much of the box is drawn: 14 after a
    // page restart, plus 16 per further line.
    int32_t lineBottom = 0;
    uint8_t shown = 0;  // a line was added and the log has not faded out yet
    int32_t framesSinceLine = 0;
    // The texts of the current page in order, and the number of lines written
    // since load, for whoever watches the log.
    std::vector<std::string> pageLines;
    int32_t linesWritten = 0;
};
BattleMessageLog& battleMessageLog();

// Makes both layers anew, destroying the pair of the previous battle.
void createBattleMessageImages();
// onExit: destroys both layers.
void releaseMessageLogImages();
// Writes one line into the text layer and restarts the hold and the fade.
void battleMessageAddLine(const std::string& text);
// The window step of every battle frame: shows, holds and fades the page.
void updateBattleMessageWindow();
// Gives back the pixels of both layers; the image objects stay.
void releaseMessageLogPixels();
