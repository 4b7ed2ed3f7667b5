# Test pictures and sounds for the end-to-end scripts (sourced, not run): tile sheets whose tile k
# is one flat grey of value k + 1, flat single images and short silent WAVs, one for each file of
# make_assets' manifest.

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

# manifest_rows BIN PROGRAM: the rows of make_assets' manifest for the files PROGRAM loads: file,
# program, kind, and for a sheet its tile count and tile size.
manifest_rows() {
    local manifest
    manifest=$("$1/make_assets" --manifest) || { echo "FAIL: $1/make_assets --manifest" >&2; return 1; }
    awk -v p="$2" '!/^#/ && $2 == p' <<<"$manifest" | grep . || { echo "FAIL: no $2 files in the manifest" >&2; return 1; }
}

# make_cardbattle_files BIN DIR, make_storyscene_files BIN DIR: a script that cannot have them ends.
make_cardbattle_files() {
    local rows file program kind tiles size images=0
    rows=$(manifest_rows "$1" cardbattle) || exit 1
    while read -r file program kind tiles size; do
        case $kind in
        sheet) make_sheet "$2/$file" $((tiles / 10)) "$size" ;;
        image) make_image "$2/$file" 100 $((90 + images)); images=$((images + 1)) ;;
        *) make_wav "$2/$file" ;;  # the tunes as WAV data: the loader goes by content
        esac
    done <<<"$rows"
}

make_storyscene_files() {
    local rows file rest faces=0
    rows=$(manifest_rows "$1" storyscene) || exit 1
    while read -r file rest; do
        faces=$((faces + 1))
        make_image "$2/$file" 64 $((60 * faces))
    done <<<"$rows"
}
