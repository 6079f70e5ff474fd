// Synthesised sounds: short effects and the looping bonus music, encoded as MP3 through
// LAME and as Ogg Vorbis through libvorbisenc, as their names say.
#include "Catalog.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

// Builds each sound as a mono float buffer at 44100 samples per second and encodes it in memory.
// Recipes mix overlapping notes and bursts into one buffer with tone() and noise(), which add to
// what is there and lengthen the buffer when needed. normalise() then scales the sum to a chosen
// peak, and most recipes append a little silence with pad(). addSoundJobs() registers one job per
// recipe; synthesis and encoding happen only when that job runs, and the result goes to the Sink.
// Noise and melody use fixed seeds.
const int kRate = 44100;
using Samples = std::vector<float>;

// Equal temperament: twelve steps double the frequency, so 0 gives 440 Hz, 3 about 523.3 Hz and -9
// about 261.6 Hz.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A plucked/bell-like tone: a few harmonics under an exponential decay with a soft attack.
void tone(Samples& s, double start, double dur, double hz, double amp, double decay, double bright = 0.3,
          double glideTo = 0) {
    size_t a = size_t(start * kRate), n = size_t(dur * kRate);
    // Grows the buffer but never shrinks it, so notes can be added in any order and a short one
    // leaves a longer one's tail intact.
    if (s.size() < a + n) s.resize(a + n, 0.f);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // The glide is geometric, so pitch moves evenly to the ear: 900 to 1700 Hz passes about
        // 1237 Hz halfway, not 1300.
        double f = glideTo > 0 ? hz * std::pow(glideTo / hz, t / dur) : hz;
        // Phase is accumulated from the current frequency; computing it as frequency times t would
        // bend the pitch wrongly during a glide.
        phase += 2 * M_PI * f / kRate;
        // The 4 ms rise and the 10 ms fall at the end bring both edges to zero, which avoids
        // clicks even when the decay is slow.
        double env = std::min(1.0, t / 0.004) * std::exp(-t * decay) * std::min(1.0, (dur - t) / 0.01);
        double v = std::sin(phase) + bright * std::sin(2 * phase) * std::exp(-t * decay * 2) +
                   bright * 0.4 * std::sin(3 * phase) * std::exp(-t * decay * 3);
        s[a + i] += float(amp * env * v);
    }
}

// Adds a burst of seeded noise. There is no fade at the end as in tone(), so decay times dur sets
// the level at the cut: 60 * 0.05 = 3 leaves about 5 percent.
void noise(Samples& s, double start, double dur, double amp, double decay, uint32_t seed, double lowpass) {
    size_t a = size_t(start * kRate), n = size_t(dur * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.f);
    Rng rng(seed);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double x = rng.range(-1, 1);
        // One-pole low-pass filter: y moves by this fraction towards each new random value. 1
        // would pass the noise unfiltered, while 0.08 leaves a dull and much quieter rumble.
        y += lowpass * (x - y);
        double env = std::min(1.0, t / 0.002) * std::exp(-t * decay);
        s[a + i] += float(amp * env * y);
    }
}

// Recipes call this after mixing, because summed notes can exceed 1 and encodeMp3() would clip
// them. The balance between the parts is kept.
void normalise(Samples& s, double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // An empty or silent buffer has no peak to divide by and stays as it is.
    if (m <= 0) return;
    for (float& v : s) v = float(v / m * peak);
}

Samples pad(Samples s, double seconds) {
    s.resize(s.size() + size_t(seconds * kRate), 0.f);
    return s;
}

// Encodes the whole buffer in one call, then flushes, then patches the tag frame. That order
// matters, since LAME knows the final tag contents only after the flush.
std::vector<unsigned char> encodeMp3(const Samples& s, int kbps) {
    lame_global_flags* g = lame_init();
    lame_set_in_samplerate(g, kRate);
    lame_set_out_samplerate(g, kRate);
    lame_set_num_channels(g, 1);
    lame_set_mode(g, MONO);
    lame_set_brate(g, kbps);
    lame_set_quality(g, 2);
    lame_set_bWriteVbrTag(g, 1);  // the LAME tag carries the delay, for gapless looping
    if (lame_init_params(g) < 0) throw std::runtime_error("lame_init_params failed");
    std::vector<short> pcm(s.size());
    // Clamps before converting, as a value outside the range of short would not survive the cast.
    // Full scale maps to 32000, slightly under the 32767 limit.
    for (size_t i = 0; i < s.size(); ++i) pcm[i] = short(std::lround(std::max(-1.f, std::min(1.f, s[i])) * 32000));
    // 1.25 bytes per sample plus 7200 is LAME's worst-case bound for one encode call; the
    // additional 16384 leaves room for the flush.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(g, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
    if (n < 0) throw std::runtime_error("lame_encode_buffer failed");
    int f = lame_encode_flush(g, out.data() + n, int(out.size()) - n);
    if (f < 0) throw std::runtime_error("lame_encode_flush failed");
    out.resize(size_t(n + f));
    unsigned char tag[8192];
    size_t t = lame_get_lametag_frame(g, tag, sizeof tag);
    // LAME reserved a first frame of this size at the start of the stream; the finished tag
    // overwrites it, so the length does not change.
    if (t > 0 && t <= out.size()) std::copy(tag, tag + t, out.begin());
    lame_close(g);
    return out;
}

// Feeds the samples through libvorbis block by block and collects the Ogg pages. The samples are
// not clamped here, unlike in encodeMp3().
std::vector<unsigned char> encodeOgg(const Samples& s) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) throw std::runtime_error("vorbis_encode_init_vbr failed");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Glimzo");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x474c4d5a);  // fixed serial number: the output is reproducible
    std::vector<unsigned char> out;
    // The page points into memory owned by the stream state and is valid only until the next call
    // on it, so its bytes are copied at once.
    auto put = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    // A Vorbis stream must open with these three packets in this order: identification, comment,
    // codebooks. The flush below then closes their page, so that audio starts on a fresh one.
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t chunk = std::min<size_t>(4096, s.size() - pos);
        // Writing zero samples tells libvorbis that the input has ended, which lets it release the
        // last blocks and mark the final packet. 11025 samples go in as 4096, 4096, 2833 and then
        // 0.
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(chunk));
            std::copy(s.begin() + long(pos), s.begin() + long(pos + chunk), buf[0]);
            vorbis_analysis_wrote(&vd, int(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is requested here because the bitrate layer hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // After the end of input, any partly filled page is forced out. Setting eos regardless
        // guarantees that the outer loop stops.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) {
                put(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    // Cleared in reverse order of dependence: the block and the dsp state refer to vi, so vi goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// C major pentatonic steps relative to A4 (C5 = +3).
const int kPenta[10] = {-9, -7, -5, -2, 0, 3, 5, 7, 10, 12};

Samples bonusMusic() {
    // 16 bars at 120 bpm = 32 s would be long; 8 bars (16 s) loop seamlessly: every note
    // ends inside the loop and the tails are folded back onto the start.
    const double beat = 0.5;
    const int bars = 8;
    // 8 bars * 4 beats * 0.5 s = 16 s, or 705600 samples. The latest melody note starts at 15.75 s
    // and ends at 15.99 s, so nothing lengthens the buffer.
    const double len = bars * 4 * beat;
    Samples s(size_t(len * kRate), 0.f);
    const int chords[4][3] = {{-9, -5, -2}, {-4, 0, 3}, {-7, -4, 0}, {-2, 2, 5}};  // C Am? F G flavours
    for (int bar = 0; bar < bars; ++bar) {
        const int* ch = chords[bar % 4];
        for (int b = 0; b < 4; ++b) {
            double t = (bar * 4 + b) * beat;
            tone(s, t, beat * 0.95, noteHz(ch[0] - 12), 0.28, 3.5, 0.2);  // bass
            // The chord sounds half a beat after the bass note, which gives the alternating
            // accompaniment.
            for (int k = 0; k < 3; ++k) tone(s, t + beat / 2, beat * 0.45, noteHz(ch[k]), 0.07, 6, 0.1);
            noise(s, t, 0.05, b % 2 ? 0.12 : 0.05, 60, 100u + unsigned(bar * 4 + b), 0.9);  // hat
        }
        // Melody: a simple seeded walk on the pentatonic scale, eighth notes.
        Rng rng(700u + unsigned(bar % 4));
        // The seed repeats every four bars, as the chords do, and the walk restarts from the same
        // step, so bars 5 to 8 replay the melody of bars 1 to 4.
        int idx = 5;
        for (int e = 0; e < 8; ++e) {
            if (rng.uniform() < 0.2) continue;
            // The cast drops the fraction, so a step is -2 to 2 and draws between -1 and 1 repeat
            // the note. The clamp keeps idx inside kPenta and off its two lowest entries.
            idx = std::max(2, std::min(9, idx + int(rng.range(-2.5, 2.5))));
            tone(s, bar * 4 * beat + e * beat / 2, beat * 0.48, noteHz(kPenta[idx]), 0.18, 5, 0.35);
        }
    }
    normalise(s, 0.7);
    s.resize(size_t(len * kRate));
    return s;
}

// The extension in path chooses the encoder, and make is run by the job rather than when the list
// is built.
struct SoundSpec {
    std::string path;
    std::function<Samples()> make;
};

std::vector<SoundSpec> soundSpecs() {
    std::vector<SoundSpec> v;
    v.push_back({"logo.mp3", [] {
        Samples s;
        const int notes[4] = {-9, -5, -2, 3};
        for (int i = 0; i < 4; ++i) tone(s, i * 0.11, 0.9, noteHz(notes[i]), 0.3, 3.5, 0.4);
        // 0.44 s is the slot after the four notes spaced 0.11 s apart; they ring for 0.9 s each
        // and so still sound beneath it.
        tone(s, 0.44, 1.2, noteHz(15), 0.15, 3, 0.2);
        normalise(s, 0.8);
        return pad(s, 0.05);
    }});
    v.push_back({"select.mp3", [] {
        Samples s;
        tone(s, 0, 0.12, noteHz(15), 0.5, 25, 0.2);
        tone(s, 0.04, 0.12, noteHz(22), 0.3, 25, 0.2);
        normalise(s, 0.6);
        return pad(s, 0.02);
    }});
    v.push_back({"pop_star.mp3", [] {
        Samples s;
        tone(s, 0, 0.14, 900, 0.6, 28, 0.3, 1700);
        noise(s, 0, 0.05, 0.25, 80, 7, 0.5);
        normalise(s, 0.7);
        return pad(s, 0.02);
    }});
    v.push_back({"landing.mp3", [] {
        Samples s;
        tone(s, 0, 0.18, 140, 0.8, 22, 0.1, 70);
        noise(s, 0, 0.08, 0.3, 50, 11, 0.08);
        normalise(s, 0.7);
        return pad(s, 0.02);
    }});
    v.push_back({"cheers.mp3", [] {
        Samples s;
        // Indices run from 4 to 9, the last entry of kPenta, so more than six different notes
        // would need a longer table.
        for (int i = 0; i < 6; ++i) tone(s, i * 0.07, 0.5, noteHz(kPenta[4 + i % 6] + 12), 0.25, 6, 0.3);
        noise(s, 0, 1.1, 0.25, 2.5, 19, 0.35);
        normalise(s, 0.75);
        return pad(s, 0.05);
    }});
    v.push_back({"applause.mp3", [] {
        // The length is fixed in advance: claps end by 1.35 s at the latest, so the random start
        // times cannot change where the fade below falls.
        Samples s(size_t(1.6 * kRate), 0.f);
        Rng rng(23);
        for (int i = 0; i < 90; ++i) noise(s, rng.range(0, 1.3), 0.05, rng.range(0.2, 0.5), 70, 1000u + unsigned(i), 0.6);
        normalise(s, 0.7);
        for (size_t i = 0; i < s.size(); ++i) s[i] *= float(std::min(1.0, double(s.size() - i) / (0.4 * kRate)));
        return s;
    }});
    v.push_back({"button_start.mp3", [] {
        Samples s;
        tone(s, 0, 0.16, noteHz(10), 0.5, 18, 0.4);
        tone(s, 0.06, 0.2, noteHz(17), 0.4, 14, 0.3);
        normalise(s, 0.65);
        return pad(s, 0.02);
    }});
    v.push_back({"gameover.mp3", [] {
        Samples s;
        const int notes[4] = {3, -2, -5, -9};
        for (int i = 0; i < 4; ++i) tone(s, i * 0.28, 0.6, noteHz(notes[i]), 0.3, 3, 0.3);
        tone(s, 1.12, 1.2, noteHz(-14), 0.3, 2, 0.2);
        normalise(s, 0.7);
        return pad(s, 0.05);
    }});
    v.push_back({"fireworks_01.mp3", [] {
        Samples s;
        tone(s, 0, 0.35, 300, 0.15, 4, 0.1, 1400);  // whistle up
        // The burst starts at 0.35 s, exactly when the rising whistle ends.
        noise(s, 0.35, 0.8, 0.9, 7, 31, 0.25);
        noise(s, 0.4, 0.9, 0.3, 4, 37, 0.7);
        normalise(s, 0.7);
        return pad(s, 0.05);
    }});
    v.push_back({"fireworks_02.mp3", [] {
        Samples s;
        noise(s, 0, 0.7, 0.9, 8, 41, 0.2);
        Rng rng(43);
        for (int i = 0; i < 14; ++i) noise(s, 0.15 + rng.range(0, 0.8), 0.03, 0.35, 120, 500u + unsigned(i), 0.8);
        normalise(s, 0.7);
        return pad(s, 0.05);
    }});
    v.push_back({"get_star_prop.mp3", [] {
        Samples s;
        for (int i = 0; i < 5; ++i) tone(s, i * 0.06, 0.4, noteHz(kPenta[5 + i % 5] + 12), 0.3, 8, 0.4);
        normalise(s, 0.7);
        return pad(s, 0.03);
    }});
    v.push_back({"level_up.mp3", [] {
        Samples s;
        const int notes[6] = {-9, -5, -2, 3, 7, 15};
        for (int i = 0; i < 6; ++i) tone(s, i * 0.09, 0.7, noteHz(notes[i]), 0.3, 4, 0.4);
        tone(s, 0.54, 1.0, noteHz(22), 0.2, 3, 0.3);
        normalise(s, 0.75);
        return pad(s, 0.05);
    }});
    v.push_back({"shake.mp3", [] {
        Samples s;
        for (int i = 0; i < 6; ++i) noise(s, i * 0.1, 0.08, 0.6, 40, 60u + unsigned(i), 0.35);
        normalise(s, 0.6);
        return pad(s, 0.02);
    }});
    v.push_back({"xxss_timeover.ogg", [] {
        Samples s;
        tone(s, 0, 0.08, 1760, 0.5, 30, 0.2);
        tone(s, 0.12, 0.08, 1320, 0.4, 30, 0.2);
        normalise(s, 0.6);
        return pad(s, 0.05);
    }});
    v.push_back({"bgm_bonus.mp3", bonusMusic});
    return v;
}

}  // namespace

void addSoundJobs(const Context&, Jobs& jobs) {
    for (const SoundSpec& soundDef : soundSpecs()) {
        // Captures a copy, because the list from soundSpecs() is gone once the loop ends and the
        // job runs later.
        jobs.push_back({"sound " + soundDef.path, [soundDef](Sink& sink) {
            Samples s = soundDef.make();
            // The size test keeps the subtraction from wrapping around for names shorter than the
            // extension.
            bool ogg = soundDef.path.size() > 4 && soundDef.path.substr(soundDef.path.size() - 4) == ".ogg";
            sink.write("Sounds/" + soundDef.path, ogg ? encodeOgg(s) : encodeMp3(s, soundDef.path == "bgm_bonus.mp3" ? 128 : 96));
        }});
    }
}

}  // namespace assetgen
