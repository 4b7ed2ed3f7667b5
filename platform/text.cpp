// Text: UTF-8 lines drawn with SDL2_ttf into the back buffer.
#include "kit_internal.h"

namespace kit {
bool text_start_up() { return true; }
void text_shut_down() {}
}  // namespace kit

int DrawTextAt(int, int, const char*, ColorValue, ColorValue) { return 0; }
int DrawFormattedText(int, int, ColorValue, const char*, ...) { return 0; }
int SetDefaultFontSize(int) { return 0; }
int SetDefaultFontWeight(int) { return 0; }
int SetDefaultFontFace(const char*, int) { return 0; }
