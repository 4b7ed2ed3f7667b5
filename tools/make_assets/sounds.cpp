// The six effects and the two tunes, synthesised. Everything is scaled to a peak of -1 dBFS; the
// programs' own volume settings make them quiet.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets.h"
#include "output.h"

namespace ma {

namespace {

using Buf = std::vector<float>;

// A fixed-seed generator: the same build writes the same bytes.
struct Noise {
    // The xorshift state; a zero seed would stay zero and make every value -1, so seeds must be
    // nonzero.
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The top 24 state bits scaled by 2^-23 span 0 to just under 2, so after the minus one
        // each value lies in [-1, 1).
        return (float)((s >> 8) * (1.0 / 8388608.0) - 1.0);
    }
};

Buf silence(double seconds) { return Buf((size_t)(seconds * kRate), 0.0f); }

void normalise(Buf& b, double peak = 0.891) {  // -1 dBFS
    float m = 0;
    // An all-zero buffer leaves m at 0 and is returned untouched rather than divided by zero.
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : b) v = (float)(v * peak / m);
}

// Short fades at both ends so that no sound starts or stops with a step.
void fade_ends(Buf& b, int in = 32, int out = 256) {
    // Sample i of the first `in` is scaled by i/in, so with in = 32 sample 0 is silent and sample
    // 16 halved; on a buffer shorter than the ramps, the two ramps overlap and multiply.
    for (int i = 0; i < in && i < (int)b.size(); i++) b[i] *= (float)i / in;
    // Counts back from the last sample, which is scaled by 0, so every sound ends exactly on
    // silence.
    for (int i = 0; i < out && i < (int)b.size(); i++) b[b.size() - 1 - i] *= (float)i / out;
}

Buf finish(Buf b, int fade_in = 32) {
    // Fading before normalising means the peak is measured on the faded buffer, so the result
    // still reaches the target peak exactly.
    fade_ends(b, fade_in);
    normalise(b);
    return b;
}

double midi_hz(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

}  // namespace

// Fifty milliseconds: a 1900 Hz tone decaying at rate 140 plus a noise tick that dies within about
// a millisecond.
std::vector<float> sound_click() {
    Buf b = silence(0.05);
    Noise n(7);
    for (size_t i = 0; i < b.size(); i++) {
        double t = (double)i / kRate;
        b[i] = (float)(std::sin(2 * kPi * 1900 * t) * std::exp(-t * 140) + 0.4 * n.next() * std::exp(-t * 900));
    }
    return finish(b, 4);
}

std::vector<float> sound_damage() {
    Buf b = silence(0.3);
    Noise n(11);
    // Phase is accumulated because the tone's frequency changes each sample; sin(2*pi*f(t)*t)
    // would not sound at f(t).
    double lp = 0, phase = 0;
    for (size_t i = 0; i < b.size(); i++) {
        double t = (double)i / kRate;
        // The low-pass coefficient starts near 0.38 and falls towards 0.03.
        double cutoff = 0.35 * std::exp(-t * 9) + 0.03;  // the burst darkens as it fades
        lp += cutoff * (n.next() - lp);
        // The body glides from 110 Hz down to 92 Hz at 0.3 s.
        phase += 2 * kPi * (110 - 60 * t) / kRate;
        b[i] = (float)(lp * 2.2 * std::exp(-t * 11) + 0.8 * std::sin(phase) * std::exp(-t * 18));
    }
    return finish(b, 8);
}

std::vector<float> sound_heal() {
    Buf b = silence(0.48);
    const double notes[3] = {84, 88, 91};  // C6 E6 G6, rising
    for (int k = 0; k < 3; k++) {
        // The notes start 0.08 s apart and each rings to the buffer's end, so they stack into a
        // chord.
        size_t start = (size_t)(k * 0.08 * kRate);
        double f = midi_hz(notes[k]);
        for (size_t i = start; i < b.size(); i++) {
            double t = (double)(i - start) / kRate;
            // A 2.5 ms attack, then a decay; the inharmonic partial at 2.76 times the pitch fades
            // faster than the fundamental.
            double env = std::min(1.0, t * 400) * std::exp(-t * 7);
            b[i] += (float)(env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2.76 * f * t) * std::exp(-t * 12)));
        }
    }
    return finish(b);
}

std::vector<float> sound_nullify() {
    Buf b = silence(0.42);
    const double starts[4] = {0.0, 0.07, 0.15, 0.24}, base[4] = {320, 420, 360, 500};
    for (int k = 0; k < 4; k++) {
        size_t s0 = (size_t)(starts[k] * kRate);
        double phase = 0;
        for (size_t i = s0; i < b.size(); i++) {
            double t = (double)(i - s0) / kRate;
            // Each bubble lasts 0.12 s; the last, starting at 0.24 s, ends at 0.36 s, inside the
            // 0.42 s buffer.
            if (t > 0.12) break;
            phase += 2 * kPi * base[k] * (1 + 6 * t) / kRate;  // each bubble glides upwards
            double env = std::sin(kPi * t / 0.12);
            // The squared half-sine gives a hump starting and ending at zero; by its end a bubble
            // is at 1.72 times its base pitch, and each later bubble is 15% quieter, the fourth at
            // 0.55.
            b[i] += (float)(std::sin(phase) * env * env * (1 - k * 0.15));
        }
    }
    return finish(b);
}

std::vector<float> sound_effect() {
    Buf b = silence(0.5);
    Noise n(23);
    double phase = 0, lp = 0;
    for (size_t i = 0; i < b.size(); i++) {
        double t = (double)i / kRate;
        // A clunk, then a motor that winds up and down.
        double clunk = (n.next() * 0.8 + std::sin(2 * kPi * 90 * t)) * std::exp(-t * 40);
        // The motor swells from 140 Hz to 300 Hz and back by 0.45 s, with an 8 Hz swing at 30 Hz
        // on top.
        double f = 140 + 160 * std::sin(kPi * std::min(1.0, t / 0.45)) + 8 * std::sin(2 * kPi * 30 * t);
        // Here phase counts cycles rather than radians, so its fractional part is the sawtooth
        // below.
        phase += f / kRate;
        double saw = 2 * (phase - std::floor(phase)) - 1;
        lp += 0.15 * (saw - lp);
        // Ramps in over 1/30 s, holds until 0.4 s, then falls linearly to zero at 0.5 s, the
        // buffer's end.
        double env = std::min(1.0, t * 30) * (t < 0.4 ? 1 : std::max(0.0, 1 - (t - 0.4) / 0.1));
        b[i] = (float)(clunk + 0.6 * lp * env);
    }
    return finish(b, 4);
}

std::vector<float> sound_impact() {
    Buf b = silence(0.32);
    Noise n(31);
    double phase = 0;
    for (size_t i = 0; i < b.size(); i++) {
        double t = (double)i / kRate;
        // The thump's pitch drops from 195 Hz towards 45 Hz.
        phase += 2 * kPi * (150 * std::exp(-t * 12) + 45) / kRate;
        b[i] = (float)(std::sin(phase) * std::exp(-t * 10) + n.next() * std::exp(-t * 60) * 0.9);
    }
    return finish(b, 2);
}

// ---- tunes -----------------------------------------------------------------------------------

namespace {

// A loop rendered on a ring: notes that ring past the end continue at the start, so the last
// sample leads straight into the first.
struct Loop {
    Buf b;
    double beat;  // seconds
    // Four beats a bar: 16 bars at 100 beats a minute make 64 * 0.6 = 38.4 s.
    Loop(int bars, double bpm) : b((size_t)std::lround(bars * 4 * 60.0 / bpm * kRate), 0.0f), beat(60.0 / bpm) {}
    // The start is rounded to a sample and the index wrapped, so a tail running past the end lands
    // at the start.
    void add(double at_beats, size_t i, float v) { b[((size_t)std::lround(at_beats * beat * kRate) + i) % b.size()] += v; }
};

enum Voice { BELL, PAD, PLUCK, BASS, SAW_BASS, LEAD, STAB };

void note(Loop& L, Voice v, double at, double len_beats, double midi, double gain) {
    double f = midi_hz(midi), len = len_beats * L.beat;
    // How long each voice rings past its written length: bells 1.2 s, pads 0.6 s, plucks 0.5 s,
    // the rest 80 ms.
    double tail = v == BELL ? 1.2 : v == PAD ? 0.6 : v == PLUCK ? 0.5 : 0.08;
    size_t n = (size_t)((len + tail) * kRate);
    double lp = 0;
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / kRate;
        // Release after the written length, slow for pads; bells and plucks reset it to 1 and fade
        // by their own decay.
        double rel = t < len ? 1 : std::exp(-(t - len) * (v == PAD ? 6 : 40));
        double s = 0, env = 1;
        switch (v) {
            case BELL:
                env = std::min(1.0, t * 300) * std::exp(-t * 2.5);
                s = std::sin(2 * kPi * f * t) + 0.25 * std::sin(2 * kPi * 2 * f * t) * std::exp(-t * 4);
                rel = 1;
                break;
            case PAD:
                env = std::min(1.0, t / 0.35) * rel;
                s = 0;
                // Three oscillators 0.4% apart; each triangle rises from -1 to 1 over half a cycle
                // and falls back, and dividing by three keeps their sum within one.
                for (double d : {-0.004, 0.0, 0.004}) {
                    double p = std::fmod(f * (1 + d) * t, 1.0);
                    s += (p < 0.5 ? 4 * p - 1 : 3 - 4 * p) / 3;  // soft triangles, slightly detuned
                }
                break;
            case PLUCK:
                env = std::min(1.0, t * 500) * std::exp(-t * 6);
                s = std::sin(2 * kPi * f * t + 0.8 * std::sin(2 * kPi * f * t) * std::exp(-t * 10));
                rel = 1;
                break;
            case BASS:
                env = std::min(1.0, t * 200) * rel * std::exp(-t * 0.8);
                s = std::sin(2 * kPi * f * t) + 0.2 * std::sin(4 * kPi * f * t);
                break;
            case SAW_BASS: {
                env = std::min(1.0, t * 400) * rel * (0.6 + 0.4 * std::exp(-t * 12));
                double p = std::fmod(f * t, 1.0);
                // The filter coefficient falls from 0.33 to 0.08, so each note starts bright and
                // dulls.
                lp += (0.08 + 0.25 * std::exp(-t * 15)) * ((2 * p - 1) - lp);
                s = lp * 1.6;
                break;
            }
            case LEAD: {
                env = std::min(1.0, t * 200) * rel * (0.7 + 0.3 * std::exp(-t * 6));
                // A 0.4% vibrato at 5.5 Hz, fading in over the first quarter second.
                double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4);
                double p = std::fmod(f * vib * t, 1.0);
                lp += 0.3 * ((p < 0.5 ? 1.0 : -1.0) - lp);
                s = lp * 0.7;
                break;
            }
            case STAB: {
                env = std::min(1.0, t * 400) * rel * std::exp(-t * 5);
                // The second saw sits an equal-tempered fifth above the first.
                double p = std::fmod(f * t, 1.0), q = std::fmod(f * 1.4983 * t, 1.0);
                lp += 0.2 * (((2 * p - 1) + (2 * q - 1)) * 0.5 - lp);
                s = lp;
                break;
            }
        }
        L.add(at, i, (float)(s * env * gain));
    }
}

void kick(Loop& L, double at, double gain) {
    double phase = 0;
    // A quarter-second kick whose pitch falls from 170 Hz to 50 Hz.
    for (size_t i = 0; i < (size_t)(0.25 * kRate); i++) {
        double t = (double)i / kRate;
        phase += 2 * kPi * (50 + 120 * std::exp(-t * 30)) / kRate;
        L.add(at, i, (float)(std::sin(phase) * std::exp(-t * 14) * gain));
    }
}

void noise_hit(Loop& L, double at, double seconds, double decay, double bright, double gain, uint32_t seed) {
    Noise n(seed);
    double lp = 0, prev = 0;
    for (size_t i = 0; i < (size_t)(seconds * kRate); i++) {
        double t = (double)i / kRate, x = n.next();
        lp += bright * (x - lp);
        double hp = x - prev;  // brightness for hats
        prev = x;
        // A brightness above 0.9 takes the first difference of the noise, a high-pass for hats;
        // otherwise the low-passed noise.
        double s = bright > 0.9 ? hp : lp;
        L.add(at, i, (float)(s * std::exp(-t * decay) * gain));
    }
}

// Chord roots and qualities (MIDI root, minor?) per bar.
struct Chord {
    int root;
    bool minor;
};

// A minor third is 3 semitones, a major 4, the fifth 7: {57, minor} gives 57, 60, 64.
void chord_notes(const Chord& c, int out[3]) {
    out[0] = c.root;
    out[1] = c.root + (c.minor ? 3 : 4);
    out[2] = c.root + 7;
}

Buf master(Loop& L) {
    // Moves the samples out, so L holds no buffer afterwards and must not be added to.
    Buf b = std::move(L.b);
    // A gentle limiter, then full scale; the ends get short fades so that a decoder that adds
    // silence at the seam does not click.
    for (float& v : b) v = (float)std::tanh(v * 0.9);
    normalise(b);
    fade_ends(b, 256, 256);
    return b;
}

}  // namespace

std::vector<float> tune_map() {
    // Calm: C major, 100 beats a minute, 16 bars (38.4 s).
    Loop L(16, 100);
    const Chord prog[16] = {{60, false}, {57, true},  {53, false}, {55, false}, {60, false}, {57, true},
                            {62, true},  {55, false}, {53, false}, {55, false}, {52, true},  {57, true},
                            {53, false}, {55, false}, {60, false}, {55, false}};
    // Melody: per bar, four (beat, length, MIDI) notes; 0 rests.
    const double mel[16][4][3] = {
        {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 83}}, {{0, 2, 81}, {2, 1, 76}, {3, 1, 77}, {0, 0, 0}},
        {{0, 1, 77}, {1, 1, 81}, {2, 1, 84}, {3, 1, 81}},       {{0, 3, 79}, {3, 1, 74}, {0, 0, 0}, {0, 0, 0}},
        {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 86}}, {{0, 2, 88}, {2, 1, 84}, {3, 1, 81}, {0, 0, 0}},
        {{0, 1, 77}, {1, 1, 81}, {2, 1, 86}, {3, 1, 84}},       {{0, 4, 83}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 1, 76}}, {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 1, 76}, {3, 1, 74}},
        {{0, 1, 76}, {1, 1, 79}, {2, 2, 83}, {0, 0, 0}},        {{0, 2, 84}, {2, 1, 81}, {3, 1, 76}, {0, 0, 0}},
        {{0, 1, 77}, {1, 1, 81}, {2, 1, 84}, {3, 1, 89}},       {{0, 2, 86}, {2, 1, 83}, {3, 1, 79}, {0, 0, 0}},
        {{0, 2, 84}, {2, 1, 79}, {3, 1, 76}, {0, 0, 0}},        {{0, 3, 74}, {3, 1, 79}, {0, 0, 0}, {0, 0, 0}},
    };
    for (int bar = 0; bar < 16; bar++) {
        double at = bar * 4;
        int c[3];
        chord_notes(prog[bar], c);
        // The triad as pads for most of the bar, then bass two octaves down: the root on beat 0,
        // its fifth on beat 2.
        for (int k = 0; k < 3; k++) note(L, PAD, at, 3.8, c[k], 0.10);
        note(L, BASS, at, 1.9, prog[bar].root - 24, 0.35);
        note(L, BASS, at + 2, 1.9, prog[bar].root - 24 + 7, 0.28);
        const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        // Eighth-note plucks an octave above the triad, walking it through the arp pattern.
        for (int e = 0; e < 8; e++) note(L, PLUCK, at + e * 0.5, 0.45, c[arp[e]] + 12, 0.07);
        for (auto& m : mel[bar])
            if (m[2] > 0) note(L, BELL, at + m[0], m[1], m[2], 0.22);
    }
    return master(L);
}

std::vector<float> tune_battle() {
    // Driving: A minor, 150 beats a minute, 16 bars (25.6 s), a crash on the first downbeat.
    Loop L(16, 150);
    const Chord prog[16] = {{57, true},  {53, false}, {55, false}, {52, false}, {57, true},  {53, false},
                            {55, false}, {52, false}, {50, true},  {57, true},  {53, false}, {52, false},
                            {50, true},  {53, false}, {55, false}, {52, false}};
    // The lead, as eighth-note steps in A harmonic minor (scale index; -1 rests, 99 holds).
    const int scale_notes[8] = {69, 71, 72, 74, 76, 77, 80, 81};
    const int riff[4][8] = {{0, 99, 2, 4, 7, 4, 2, 4},   {5, 99, 4, 2, 3, 99, 2, 1},
                            {3, 4, 5, 4, 3, 2, 1, 2},    {1, 99, 6, 99, 4, 99, -1, -1}};
    for (int bar = 0; bar < 16; bar++) {
        double at = bar * 4;
        int c[3];
        chord_notes(prog[bar], c);
        // A kick on every beat, and low-passed noise on beats 1 and 3 with a fresh seed each bar.
        for (int b = 0; b < 4; b++) kick(L, at + b, 0.9);
        noise_hit(L, at + 1, 0.18, 22, 0.5, 0.45, 100 + bar);
        noise_hit(L, at + 3, 0.18, 22, 0.5, 0.45, 200 + bar);
        // Hats on each eighth through the high-pass branch; offbeats are louder, and their seeds
        // repeat every bar.
        for (int e = 0; e < 8; e++) noise_hit(L, at + e * 0.5, 0.05, 80, 1.0, e % 2 ? 0.10 : 0.06, 300 + e);
        // Eighth-note saw bass two octaves below the root, every fourth note an octave up.
        for (int e = 0; e < 8; e++) note(L, SAW_BASS, at + e * 0.5, 0.4, prog[bar].root - 24 + (e % 4 == 3 ? 12 : 0), 0.30);
        note(L, STAB, at, 0.4, c[0], 0.16);
        note(L, STAB, at + 1.5, 0.4, c[0], 0.12);
        note(L, STAB, at + 2.5, 0.4, c[0], 0.12);
        if (bar >= 4) {
            // From bar 12 the riff index moves on by one, so the last four bars play riffs 1, 2,
            // 3, 0; bars 8 to 11 sound an octave higher.
            const int* r = riff[(bar + (bar >= 12 ? 1 : 0)) % 4];
            for (int e = 0; e < 8; e++) {
                if (r[e] < 0 || r[e] == 99) continue;
                // One eighth plus one more per following 99: riff 0's first note holds two eighths
                // and sounds for 0.95 beats.
                int len = 1;
                while (e + len < 8 && r[e + len] == 99) len++;
                note(L, LEAD, at + e * 0.5, len * 0.5 - 0.05, scale_notes[r[e]] - (bar >= 8 && bar < 12 ? 0 : 12), 0.16);
            }
        }
    }
    // Starting at beat 0, the crash's 1.6 s tail falls within the first bar.
    noise_hit(L, 0, 1.6, 2.2, 0.7, 0.5, 999);  // crash
    return master(L);
}

}  // namespace ma
