// Synthesizes the game's sounds from a description, as WAV, and turns ".mp3" names
// into MP3 with lame.
//   cm_soundgen <sounds.txt> <Sounds folder> <lame>
// A record is `<file name> <recipe> key=value ...`; recipes are listed in `render`.
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "Description.h"

// POSIX leaves this declaration to the program; runLame hands it on so that lame inherits the
// environment.
extern char** environ;

namespace {

using cm::assets::Record;
constexpr int kRate = 44100;

// A linear congruential generator with a fixed start. Each Synth owns one, so a record gives the
// same noise on every run, whatever records come before it.
struct Noise {
    uint32_t state = 22222;
    double next() {
        // Unsigned overflow is intended: it is the generator's modulus of 2^32.
        state = state * 1664525u + 1013904223u;
        // Drops the 8 low bits, the least random ones, and maps the other 24 to -1 up to just
        // under 1; 8388608 becomes 0.
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

double tri(double phase) {
    return 2 * std::fabs(2 * (phase - std::floor(phase + 0.5))) - 1;
}

// A mixing buffer: every sound is added to what is already in out, so overlapping sounds sum and
// may pass full scale until render scales them.
struct Synth {
    std::vector<double> out;
    Noise noise;

    // Only grows, filling with silence, so a short sound added later never cuts off a longer one.
    void ensure(size_t n) {
        if (out.size() < n)
            out.resize(n, 0.0);
    }
    // A tone gliding from f0 to f1 with an attack and an exponential decay.
    void tone(double at, double dur, double f0, double f1, double vol, double decay, int wave = 0) {
        size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(dur * kRate);
        // Must come before the loop, which indexes out without a bounds check.
        ensure(start + n);
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate, k = static_cast<double>(i) / static_cast<double>(n);
            // Glides by equal ratios, as pitch is heard: from 880 to 440 the halfway point is
            // about 622, not 660. f0 must not be zero, nor f1 / f0 negative.
            double f = f0 * std::pow(f1 / f0, k);
            // Summing the phase step by step keeps the wave continuous while f changes.
            phase += f / kRate;
            // 0 is a sine, 1 a triangle, and any other value a square held at 0.6.
            double s = wave == 0   ? std::sin(2 * M_PI * phase)
                       : wave == 1 ? tri(phase)
                                   : (std::sin(2 * M_PI * phase) > 0 ? 0.6 : -0.6);
            // The 4 ms rise avoids a click at the start. decay is per second: 25 brings the level
            // down to about 37% after 0.04 s.
            double env = std::min(1.0, t / 0.004) * std::exp(-t * decay);
            out[start + i] += s * env * vol;
        }
    }
    // Noise through a one-pole low-pass whose cut-off glides from c0 to c1 (0..1).
    void hiss(double at, double dur, double c0, double c1, double vol, double decay) {
        size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(dur * kRate);
        ensure(start + n);
        double y = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate, k = static_cast<double>(i) / static_cast<double>(n);
            double c = c0 + (c1 - c0) * k;
            // With c at 1, y is the raw noise; near 0 it follows slowly, which makes the sound
            // both duller and quieter.
            y += c * (noise.next() - y);
            // The half sine swells and fades the noise. The factor 1.02 brings it to zero at about
            // 98% of the length, so the end is silent.
            double env =
                std::min(1.0, t / 0.01) * std::exp(-t * decay) * std::sin(M_PI * std::min(1.0, k * 1.02));
            out[start + i] += y * env * vol;
        }
    }
    // Bell: a few inharmonic partials.
    void bell(double at, double f, double vol, double decay) {
        // The higher partials are weaker, shorter and faster to decay, so the bell starts bright
        // and ends on f.
        tone(at, 0.9, f, f, vol, decay);
        tone(at, 0.6, f * 2.01, f * 2.01, vol * 0.35, decay * 1.6);
        tone(at, 0.4, f * 3.03, f * 3.03, vol * 0.15, decay * 2.4);
    }
};

// Each recipe reads only the keys it needs; "beat", for one, has fixed pitches and ignores freq
// and dur.
std::vector<double> render(const Record& r) {
    Synth s;
    double f = r.number("freq", 880), vol = r.number("vol", 0.6), dur = r.number("dur", 0.3);
    const std::string& recipe = r.kind;
    if (recipe == "click") {
        s.tone(0, 0.05, f, f * 0.6, vol, 70);
        s.hiss(0, 0.015, 0.8, 0.3, vol * 0.3, 200);
    } else if (recipe == "coin") {
        s.tone(0, 0.08, f, f, vol * 0.7, 25, 2);
        // Starts 10 ms before the first note ends, so there is no gap. At 880 the second note is
        // about 1175.
        s.tone(0.07, 0.3, f * 1.335, f * 1.335, vol * 0.7, 12, 2);
    } else if (recipe == "chime") {
        s.tone(0, 0.18, f * 0.5, f, vol * 0.5, 8, 1);
        s.bell(0.12, f, vol * 0.7, 6);
        s.bell(0.2, f * 1.5, vol * 0.4, 7);
    } else if (recipe == "jingle") {
        auto notes = r.numbers("notes", {523.25, 659.25, 783.99, 1046.5});
        double step = r.number("step", 0.1);
        for (size_t i = 0; i < notes.size(); ++i) {
            bool last = i + 1 == notes.size();
            // Inner notes last 1.6 steps and so overlap the next. The default four notes start at
            // 0, 0.1, 0.2 and 0.3 s, and the closing bell ends at 1.2 s.
            s.tone(static_cast<double>(i) * step, last ? 0.7 : step * 1.6, notes[i], notes[i], vol * 0.55,
                   last ? 4 : 14, 1);
            if (last)
                s.bell(static_cast<double>(i) * step, notes[i] * 2, vol * 0.2, 5);
        }
    } else if (recipe == "zap") {
        s.hiss(0, dur, 0.9, 0.2, vol * 0.9, 5);
        // Five falling chirps spread over the hiss: with dur 0.3 they start every 0.05 s, from
        // 2400, 2100, 1800, 1500 and 1200 down to 300.
        for (int i = 0; i < 5; ++i)
            s.tone(i * dur / 6, 0.04, 2400 - i * 300, 300, vol * 0.4, 60, 2);
        s.tone(0, dur, 90, 40, vol * 0.6, 4);
    } else if (recipe == "boom") {
        s.tone(0, dur, f, f * 0.35, vol, 6);
        s.hiss(0, dur, 0.5, 0.05, vol * 0.8, 7);
    } else if (recipe == "whoosh") {
        s.hiss(0, dur, 0.05, r.number("to", 0.5), vol, 2);
    } else if (recipe == "shot") {
        s.hiss(0, 0.12, 0.9, 0.2, vol * 0.8, 30);
        s.tone(0, 0.12, f, f * 0.3, vol * 0.5, 25, 2);
    } else if (recipe == "pop") {
        s.tone(0, 0.1, f, f * 0.35, vol, 30);
    } else if (recipe == "beat") {
        s.tone(0, 0.15, 70, 45, vol, 18);
        s.tone(0.22, 0.15, 65, 40, vol * 0.8, 18);
    } else if (recipe == "silence") {
        // Sizing the buffer is enough, as new samples are zero.
        s.ensure(static_cast<size_t>(dur * kRate));
    } else {
        throw std::runtime_error("line " + std::to_string(r.line) + ": unknown recipe " + recipe);
    }
    // Keep the peaks under full scale.
    double peak = 0;
    for (double v : s.out)
        peak = std::max(peak, std::fabs(v));
    // Scales down only, by one factor for the whole sound, which keeps its balance. Quiet sounds
    // keep their level, and an empty or silent one is never divided by zero.
    if (peak > 0.95)
        for (double& v : s.out)
            v *= 0.95 / peak;
    return s.out;
}

// Writes a 44-byte header and mono 16-bit PCM. WAV is little-endian and the lambdas copy bytes as
// they lie in memory, so the host must be little-endian too.
void writeWav(const std::vector<double>& samples, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // render's limit of 0.95 keeps values within about 31129 either way, so the narrowing does not
    // wrap.
    for (double v : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void runLame(const std::string& lame, const std::string& wav, const std::string& mp3) {
    std::vector<std::string> args = {lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "96", wav, mp3};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    // Returns an error number instead of setting errno, and does not search PATH, so lame must be
    // given as a path.
    if (posix_spawn(&pid, lame.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + lame);
    int status = 0;
    // Waiting here means the MP3 is finished before the caller removes the WAV.
    waitpid(pid, &status, 0);
    // Death by a signal is not a normal exit and counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("lame failed on " + wav);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: cm_soundgen <sounds.txt> <Sounds folder> <lame>\n";
        return 2;
    }
    try {
        std::filesystem::path dir = argv[2];
        std::filesystem::create_directories(dir);
        auto records = cm::assets::parseDescription(cm::assets::readTextFile(argv[1]));
        // Records are made in order, and the first failure ends the run, leaving the files already
        // made.
        for (const auto& r : records) {
            auto samples = render(r);
            std::filesystem::path target = dir / r.name;
            if (target.extension() == ".wav") {
                writeWav(samples, target.string());
            } else if (target.extension() == ".mp3") {
                // Built on the full target name: "coin.mp3" uses "coin.mp3.tmp.wav" and so cannot
                // overwrite a "coin.wav" record.
                std::string wav = target.string() + ".tmp.wav";
                writeWav(samples, wav);
                runLame(argv[3], wav, target.string());
                std::filesystem::remove(wav);
            } else {
                throw std::runtime_error(r.name + ": only .wav and .mp3 are made");
            }
        }
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
