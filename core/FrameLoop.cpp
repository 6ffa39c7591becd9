#include "core/FrameLoop.h"

void runFrame(int32_t /*scene*/) {}
