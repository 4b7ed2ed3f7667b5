// The overlay layer's constant pictures and words: the shields, the hint bubbles' shapes and
// pieces, and the texts of the prompts, seals and captions.
#pragma once

// "a.bmp" shield over a side whose hits of this element are nullified; element 0 and anything
// past 8 draw none.
constexpr int shield_element_count = 9;
constexpr int shield_tile_of_element[shield_element_count] = {-1, 53, 54, 55, 56, 57, 58, 59, 42};
constexpr int field_fire_shield_tile = 54;

// A bubble: one row of 20 x 20 pieces, the middle pieces every 20 pixels from middle_x. A joint
// or tail x of -1 means the bubble has none. The seal and skill-name shapes are relative to
// their anchor (the figure's x, the label's top-left).
struct BubbleShape {
    int row_y;
    int left_x;
    int middle_x;
    int middle_count;
    int joint_x;
    int right_x;
    int tail_x, tail_y;
};

constexpr BubbleShape command_bubble = {235, 10, 50, 5, 30, 150, 30, 255};
constexpr BubbleShape opponent_target_bubble = {145, 460, 480, 3, 540, 560, 540, 165};
constexpr BubbleShape own_target_bubble = {145, 30, 70, 3, 50, 130, 50, 165};
constexpr BubbleShape centre_trigger_bubble = {55, 230, 250, 3, 310, 330, 310, 75};
constexpr BubbleShape sacrifice_bubble = {235, 340, 380, 6, 360, 500, 360, 255};
constexpr BubbleShape slot_choice_bubble = {235, 340, 380, 4, 360, 460, 360, 255};
constexpr BubbleShape stalemate_bubble = {105, 80, 100, 15, -1, 400, -1, -1};
constexpr BubbleShape seal_bubble = {75, -20, 0, 2, -1, 40, -1, -1};     // x from the figure's x
constexpr BubbleShape label_bubble = {-5, -20, 0, 4, -1, 80, -1, -1};    // from the label's corner

// "suuji.bmp" tiles of one way of drawing a bubble; -1: the bubble kind has no such piece.
struct BubblePieces {
    int left, middle, right, tail, joint;
};

constexpr BubblePieces outline_pieces = {80, 81, 82, 83, 84};
constexpr BubblePieces hint_fill_pieces = {90, 91, 92, 93, 94};
constexpr BubblePieces seal_fill_pieces = {85, 86, 87, -1, -1};
constexpr BubblePieces label_fill_pieces = {95, 96, 97, -1, -1};

// "suuji.bmp" digit tiles of the pop-ups: tile = base + digit.
constexpr int damage_digit_base = 0;
constexpr int heal_digit_base = 40;
constexpr int popup_digit_pitch = 13;
constexpr int popup_top_y = 160;  // a pop-up that rises past this hides
constexpr int popup_hidden_y = -100;

constexpr const char* first_move_text = "先手";
constexpr const char* second_move_text = "後手";
constexpr const char* turn_caption_text = "ターン";
constexpr const char* stalemate_text = "使用できるスキルを全て失い、手詰まり状態になりました";
constexpr const char* fire_seal_text = "火炎封印";
constexpr const char* ice_seal_text = "氷結封印";
constexpr const char* rapid_click_text = "レンダセヨ！";
constexpr const char* no_ap_text = "APの残量切れ";
constexpr const char* pick_command_text = "コマンドスキルを選択";
constexpr const char* pick_target_text = "ターゲット選択";
constexpr const char* trigger_text = "発動トリガー";
constexpr const char* pick_slot_text = "対象のスキルを選択";
constexpr const char* pick_sacrifice_text = "生贄に捧げるスキルを選択";
