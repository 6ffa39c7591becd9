// Small drawing operations shared by the screens: a text into an image, a
// window box from the system graphic into the shared window image, a party
// member's face into an image, and a left-right mirror of an image.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Records.h"

// The drawing helpers' images: the shared 320x240 window image that
// drawWindowBox draws into, and the scratch image of the mirror. Made by
// onInitFinished, destroyed by onExit (the window image last of all images).
struct DrawingImages {
    Image* windowImage = nullptr;
    Image* mirrorScratchImage = nullptr;
};
DrawingImages& drawingImages();
void makeWindowImage();
void makeMirrorScratchImage();
void releaseMirrorScratchImage();
void releaseWindowImage();

// A new image whose colour index 0 is transparent: width x height, or empty
// (no pixels) for a width of 0; with the alpha given, or the alpha a new image
// starts with.
Image* makeMaskedImage(int32_t width, int32_t height);
Image* makeMaskedImage(int32_t width, int32_t height, int32_t alpha);

// A masked width x height image with alpha and the picture loaded into it
// (loader flags 0, 0).
Image* makePictureImage(int32_t width, int32_t height, int32_t alpha, const std::string& picture);

// The alpha of an image, 0 for none.
int32_t alphaOf(const Image* image);
// One fade step down, never below 0; a step of any size cannot overflow.
void fadeAlphaOut(Image* image, int32_t step);
// One fade step up when below the target, cut to the target.
void fadeAlphaIn(Image* image, int32_t target, int32_t step);

// Draws the text into the image at (x, y) with the system graphic's font and
// colour; the text passes to the engine unchanged ("$" glyph escapes included).
void drawText(Image* image, int32_t x, int32_t y, const std::string& text, int32_t colour);

// Draws a width x height window with its top-left corner at (x, y) into the
// shared window image: background from the system graphic's cell, tiled or
// stretched as the system graphic says, then the frame when withFrame is set.
void drawWindowBox(int32_t width, int32_t height, int32_t x, int32_t y, uint8_t withFrame);

// Copies the 48x48 face of the party slot (0..3) with its palette into the
// image at (0,0).
void drawPartyFace(Image* image, int32_t partySlot);

// Draws the image, or its part of width x height from (srcX, srcY) (-1: the
// whole), onto the screen canvas at (x, y). The position is taken in 64 bits,
// so it may come from configured values added together; a part that falls
// wholly off the 320x240 screen draws nothing.
void drawOnScreen(int64_t x, int64_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height);

// Replaces the image by its left-right mirror; the image leaves with use-mask
// on and alpha 255.
void mirrorImageHorizontally(Image* image);
