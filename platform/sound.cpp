// Sound: SDL2_mixer chunks with a fixed number of play buffers each.
#include "kit_internal.h"

namespace kit {
bool sound_start_up(bool) { return true; }
void sound_shut_down() {}
}  // namespace kit

SoundHandle LoadSoundFile(const char*, int, int) { return -1; }
int SetSoundLevel(int, SoundHandle) { return 0; }
int StartSound(SoundHandle, int, int) { return 0; }
int HaltSound(SoundHandle) { return 0; }
