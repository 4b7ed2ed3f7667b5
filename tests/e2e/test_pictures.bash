# Test pictures and sounds for the end-to-end scripts (sourced, not run): tile sheets whose tile k
# is one flat grey of value k + 1, flat single images and short silent WAVs.

le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }

bmp_header() {  # width height
    local size=$(($1 * $2 * 3))
    printf 'BM'; le32 $((54 + size)); le32 0; le32 54
    le32 40; le32 "$1"; le32 "$2"; le16 1; le16 24; le32 0; le32 "$size"; le32 2835; le32 2835; le32 0; le32 0
}

grey_bytes() {  # count value: count bytes of one value
    head -c "$1" /dev/zero | tr '\0' "\\$(printf %03o "$2")"
}

# repeat_file FILE N: the file's bytes N times, by doubling.
repeat_file() {
    local bytes copies=1 tmp
    bytes=$(stat -c %s "$1")
    tmp=$(mktemp)
    cp "$1" "$tmp"
    while ((copies < $2)); do cat "$tmp" "$tmp" >"$tmp.2"; mv "$tmp.2" "$tmp"; copies=$((copies * 2)); done
    head -c $((bytes * $2)) "$tmp"
    rm -f "$tmp"
}

# make_sheet FILE ROWS TILE_SIZE: ten tiles wide; every row's byte count is a multiple of 4.
make_sheet() {
    local file=$1 rows=$2 size=$3 r c
    local line
    line=$(mktemp)
    {
        bmp_header $((10 * size)) $((rows * size))
        for ((r = rows - 1; r >= 0; r--)); do  # bottom-up
            : >"$line"
            for ((c = 0; c < 10; c++)); do grey_bytes $((size * 3)) $(((r * 10 + c) % 255 + 1)) >>"$line"; done
            repeat_file "$line" "$size"
        done
    } >"$file"
    rm -f "$line"
}

# make_image FILE SIZE VALUE: a flat grey square (SIZE a multiple of 4).
make_image() {
    { bmp_header "$2" "$2"; grey_bytes $(($2 * $2 * 3)) "$3"; } >"$1"
}

# make_wav FILE: a tenth of a second of 8-bit silence.
make_wav() {
    { printf 'RIFF'; le32 $((36 + 800)); printf 'WAVEfmt '; le32 16; le16 1; le16 1; le32 8000; le32 8000
      le16 1; le16 8; printf 'data'; le32 800; grey_bytes 800 128; } >"$1"
}

make_cardbattle_files() {  # DIR
    make_sheet "$1/a2.bmp" 10 50
    make_sheet "$1/c.bmp" 12 64
    make_sheet "$1/a.bmp" 10 50
    make_sheet "$1/b.bmp" 7 100
    make_sheet "$1/d.bmp" 11 100
    make_sheet "$1/suuji.bmp" 10 20
    make_sheet "$1/haikei.bmp" 10 64
    make_image "$1/karuta.bmp" 100 90
    make_image "$1/karuta3.bmp" 64 91
    make_image "$1/butuzou.bmp" 64 92
    make_image "$1/karuta4.bmp" 100 93
    local f
    for f in smoke00.wav pyoro57_a.wav buble02.wav bosu10_c.wav mecha10.wav hit06.wav m1.mp3 n28.mp3; do
        make_wav "$1/$f"  # the tunes as WAV data: the loader goes by content
    done
}

make_storyscene_files() {  # DIR
    make_image "$1/gazou.bmp" 64 60
    make_image "$1/gazou2.bmp" 64 120
    make_image "$1/gazou3.bmp" 64 180
}
