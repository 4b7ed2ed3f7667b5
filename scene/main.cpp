/*
 * Program entry; the scene's result becomes the exit status.
 */
#include "story.h"

int main() { return scene_main(); }
