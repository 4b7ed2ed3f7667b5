// FLAC, Ogg Vorbis and Ogg Opus files encoded in-process, for the sound tests and the sound
// fuzzer's seeds: each takes its samples from a function of (frame, channel), as a fraction of
// full scale (-1..1).
#pragma once

#include <FLAC/stream_encoder.h>
#include <ogg/ogg.h>
#include <opus/opus.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sound_test_util.h"

namespace sound_test {

using Sample = std::function<double(int frame, int channel)>;

// blocksize 0: libFLAC's own.
inline std::string flac_bytes(int rate, int channels, int bits, int frames, const Sample& at, unsigned blocksize = 0) {
    std::string out;
    FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
    if (!e) return out;
    FLAC__stream_encoder_set_channels(e, unsigned(channels));
    FLAC__stream_encoder_set_bits_per_sample(e, unsigned(bits));
    FLAC__stream_encoder_set_sample_rate(e, unsigned(rate));
    if (blocksize > 0) FLAC__stream_encoder_set_blocksize(e, blocksize);
    auto write = [](const FLAC__StreamEncoder*, const FLAC__byte b[], size_t n, uint32_t, uint32_t, void* to) {
        static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(b), n);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    };
    if (FLAC__stream_encoder_init_stream(e, write, nullptr, nullptr, nullptr, &out) == FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        std::vector<FLAC__int32> s(size_t(frames) * size_t(channels));
        const double full = double(1 << (bits - 1));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) s[size_t(i) * size_t(channels) + size_t(c)] = FLAC__int32(std::lround(full * at(i, c)));
        if (!FLAC__stream_encoder_process_interleaved(e, s.data(), unsigned(frames))) out.clear();
        FLAC__stream_encoder_finish(e);
    }
    FLAC__stream_encoder_delete(e);
    return out;
}

// The pages the stream holds, appended to out; flush: the last one too.
inline void ogg_pages(ogg_stream_state* os, bool flush, std::string* out) {
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        out->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
}

// quality: libvorbisenc's VBR quality (-0.1 has the smallest codebooks); serial: the stream's
// number, which a chained file's links must not share.
inline std::string vorbis_bytes(int rate, int channels, int frames, float quality, int serial, const Sample& at) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet head, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &head, &comments, &codebooks);
    ogg_stream_packetin(&os, &head);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_pages(&os, true, &out);
    float** buffer = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = float(at(i, c));
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            ogg_pages(&os, false, &out);
        }
    }
    ogg_pages(&os, true, &out);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// An Ogg Opus (OpusHead and OpusTags, then 20 ms packets) made from 48 kHz, `frames` long: the
// encoder's look-ahead, which a decoder drops as the pre-skip, is made up with silence at the end.
// bitrate 0: libopus's own.
inline std::string opus_bytes(int channels, int frames, int bitrate, const Sample& at) {
    std::string out;
    int err = 0;
    OpusEncoder* e = opus_encoder_create(48000, channels, OPUS_APPLICATION_AUDIO, &err);
    if (!e) return out;
    if (bitrate > 0) opus_encoder_ctl(e, OPUS_SET_BITRATE(bitrate));
    opus_int32 skip = 0;
    opus_encoder_ctl(e, OPUS_GET_LOOKAHEAD(&skip));
    ogg_stream_state os;
    ogg_stream_init(&os, 3);
    std::string head = "OpusHead";
    head += char(1);
    head += char(channels);
    put_le(head, uint32_t(skip), 2);
    put_le(head, 48000, 4);
    put_le(head, 0, 2);  // gain
    head += char(0);     // mapping family
    std::string tags = "OpusTags";
    put_le(tags, 3, 4);  // the vendor's length
    tags += "kit";
    put_le(tags, 0, 4);  // no comments
    ogg_packet p{};
    p.packet = reinterpret_cast<unsigned char*>(head.data());
    p.bytes = long(head.size());
    p.b_o_s = 1;
    ogg_stream_packetin(&os, &p);
    ogg_pages(&os, true, &out);
    p = ogg_packet{};
    p.packet = reinterpret_cast<unsigned char*>(tags.data());
    p.bytes = long(tags.size());
    p.packetno = 1;
    ogg_stream_packetin(&os, &p);
    ogg_pages(&os, true, &out);
    const int block = 960, total = frames + int(skip);
    std::vector<opus_int16> pcm(size_t(total + block) * size_t(channels), 0);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * size_t(channels) + size_t(c)] = opus_int16(std::lround(std::fmin(32767.0, std::fmax(-32768.0, 32768 * at(i, c)))));
    for (int from = 0, no = 2; from < total; from += block, ++no) {
        unsigned char packet[4000];
        const opus_int32 len = opus_encode(e, &pcm[size_t(from) * size_t(channels)], block, packet, sizeof packet);
        if (len < 0) break;
        const bool last = from + block >= total;
        p = ogg_packet{};
        p.packet = packet;
        p.bytes = len;
        p.packetno = no;
        p.granulepos = last ? total : from + block;
        p.e_o_s = last ? 1 : 0;
        ogg_stream_packetin(&os, &p);
        ogg_pages(&os, last, &out);
    }
    ogg_stream_clear(&os);
    opus_encoder_destroy(e);
    return out;
}

}  // namespace sound_test
