/*
 * Starts the program through game_main and returns its result as the exit status.
 */
#include "game_main.h"

int main() { return game_main(); }
