/*
 * Holds the scripted dialogue: each row has its step number, up to three lines with nullptr for
 * unused ones, and the face_after value that draw_dialogue compares with no_face_change. A row
 * that grows an earlier one repeats its lines, so each click seems to add a line below the last.
 */
#include "story.h"

#include "kit.h"

// "･" is the half-width katakana middle dot; the other gaps are ideographic spaces.
const DialogueLine dialogue_lines[dialogue_row_count] = {
    {0, {"やっと辿り着いた。", nullptr, nullptr}, -1},
    {1, {"でもこれは、ウンコ！", nullptr, nullptr}, -1},
    {2, {"おめでとう。", nullptr, nullptr}, 1},
    {3, {"これはどういう事だ？　ウンコじゃないか。", nullptr, nullptr}, -1},
    {4, {"ええ、その通りです。", nullptr, nullptr}, -1},
    {5, {"ええ、その通りです。", "でもこれこそ、あなたが求めていた原始の宝珠。", nullptr}, -1},
    {6, {"ええ、その通りです。", "でもこれこそ、あなたが求めていた原始の宝珠。", "見た目に、惑わされてはいけません。"}, -1},
    {7, {"やった！", nullptr, nullptr}, -1},
    {8, {"やった！　じゃあこれでオレも魔王になれるんだね。", nullptr, nullptr}, -1},
    {9, {"ところがどっこい、そういう訳にはいきません。", nullptr, nullptr}, -1},
    {10, {"そう･･･原始の宝珠は、全部で５つ。", nullptr, nullptr}, 2},
    {11, {"そう･･･原始の宝珠は、全部で５つ。", "その全てを集めたときに、魔王の契約が交わされるの。", nullptr}, 2},
    {12, {"久しぶりね、ヨシア。", nullptr, nullptr}, -1},
    {13, {"･･･キミコ？", nullptr, nullptr}, -1},
    {14, {"悪いけど、あなたには、ここで死んでもらうわ。", nullptr, nullptr}, -1},
    {15, {"魔王になるのは、この私よ！", nullptr, nullptr}, -1},
    {16, {"ちょまっ･･･！　いきなり何だよ！", nullptr, nullptr}, -1},
    {17, {"ずっと･･･あんたが嫌いだった！　", nullptr, nullptr}, -1},
    {18, {"たいした能力もないくせに、", nullptr, nullptr}, -1},
    {19, {"たいした能力もないくせに、", "それで魔王になろうだなんて･･･許せない消えて！", nullptr}, -1},
};

// Top edges of the three text lines, 20 pixels apart near the bottom of the 480-pixel screen;
// entry i places text[i] of a row.
const int dialogue_line_y[3] = {410, 430, 450};
