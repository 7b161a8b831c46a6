/*
 * Composes three looping-length tunes in code and offers them as audio clips. Scores written as
 * text are parsed into notes on a grid of eighths, turned into MIDI pitches through the key, and
 * added to a sample buffer along with bass, chords and drums worked out bar by bar. Track ties
 * each score to a clip whose length comes from its bar count and step time, so those constants
 * must agree with the melody and chords the score plays.
 */
#include "game/content/art/Music.h"

#include <sstream>
#include <string>

#include "game/content/art/Synth.h"

namespace game::art {

namespace {

using synth::Buffer;
using synth::Envelope;
using synth::Voice;
using synth::Wave;

// Scores are written in scale degrees, one token per step: 1..7, each ' an octave up and each ,
// an octave down; "-" holds the note before, "." rests.
struct Key {
    int root;  // MIDI note of degree 1 in the middle octave
    bool minor;
};

// Degrees outside 1..7 carry on into the neighbouring octaves. With root 60 in major, degree 9 has
// index 8, wraps once to step 1 and gives 60 + 12 + 2 = 74; degree 0 gives 59.
int DegreeToMidi(const Key& key, int degree, int octave = 0) {
    static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    int index = degree - 1;
    // Integer division rounds towards zero, so negative indexes are shifted by 6 first to round
    // down; otherwise step could go negative and read outside the scale table.
    int wraps = index >= 0 ? index / 7 : (index - 6) / 7;
    int step = index - wraps * 7;
    return key.root + 12 * (octave + wraps) + (key.minor ? kMinor : kMajor)[step];
}

struct Note {
    int step;  // from the start of the line
    int length;
    int midi;
};

// Turns bars into notes with absolute start steps. "3 5 1' 5 3 - 1 ." gives six notes: the second
// 3 starts at step 4 and lasts two steps, and step 7 stays silent.
std::vector<Note> ParseLine(const Key& key, const std::vector<const char*>& bars, int stepsPerBar,
                            int octave) {
    std::vector<Note> notes;
    int step = 0;
    for (const char* bar : bars) {
        std::istringstream tokens(bar);
        std::string token;
        int barStart = step;
        while (tokens >> token) {
            if (token == "-") {
                // A hold counts only if the last note ends right here, which lets it cross a bar
                // line; after a rest it adds nothing and the step stays silent.
                if (!notes.empty() && notes.back().step + notes.back().length == step)
                    ++notes.back().length;
            } else if (token != ".") {
                // The token must start with a single digit, with the octave marks after it. "5,"
                // in C major with octave 0 becomes 67 - 12 = 55.
                int degree = token[0] - '0';
                int shift = octave;
                for (char c : token.substr(1)) shift += c == '\'' ? 1 : c == ',' ? -1 : 0;
                notes.push_back({step, 1, DegreeToMidi(key, degree, shift)});
            }
            ++step;
        }
        // Each bar starts on its own grid line whatever its token count, so a short or long bar
        // does not push the later ones out of time.
        step = barStart + stepsPerBar;
    }
    return notes;
}

// The gate shortens each note to a share of its written length, leaving a gap so that repeated
// notes are heard apart; transpose is in semitones.
void Play(Buffer& buffer, const std::vector<Note>& notes, float stepSeconds, const Voice& voice,
          float gate = 0.85f, int transpose = 0) {
    for (const Note& n : notes)
        synth::Tone(buffer, n.step * stepSeconds, n.length * stepSeconds * gate,
                    static_cast<float>(n.midi + transpose), voice);
}

// The chord of a degree: it, the third and the fifth above in the key.
std::vector<int> Triad(const Key& key, int degree, int octave) {
    // The upper degrees may pass 7 and wrap into the next octave, so the chord stays stacked
    // upwards: degree 6 in C major gives 69, 72, 76.
    return {DegreeToMidi(key, degree, octave), DegreeToMidi(key, degree + 2, octave),
            DegreeToMidi(key, degree + 4, octave)};
}

// The scores call this with bars / 4 and a four-chord pattern, so a bar count that is not a
// multiple of 4 would leave the last bars without accompaniment.
std::vector<int> Repeat(const std::vector<int>& pattern, int times) {
    std::vector<int> out;
    for (int k = 0; k < times; ++k) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

// ---------------------------------------------------------------------------------------------

// Each score's length is known before it is played: the tracks are rendered only when heard.
constexpr float kMeadowHopStep = 60.f / 132.f / 2.f;  // eighths
// 16 bars of 8 steps at about 0.227 seconds each make roughly 29 seconds.
constexpr int kMeadowHopBars = 16;
constexpr float kCloudDriftStep = 60.f / 84.f / 2.f;
constexpr int kCloudDriftBars = 12;
constexpr float kTurboFeathersStep = 60.f / 150.f / 2.f;
constexpr int kTurboFeathersBars = 20;

// A C major tune over the chords 1, 5, 6, 4. The melody goes in first as a whole, then a loop adds
// bass, arpeggio and drums for each bar at the same time grid.
void MeadowHop(Buffer& buffer) {
    const Key key{60, false};
    const float step = kMeadowHopStep;
    const std::vector<int> chords = Repeat({1, 5, 6, 4}, kMeadowHopBars / 4);

    const std::vector<const char*> a = {"3 5 1' 5 3 - 1 .", "2 5 7 5 2 - 5, .", "3 6 1' 6 3 - 6 .",
                                        "4 6 1' 2' 1' - 6 5"};
    const std::vector<const char*> a2 = {"3 5 1' 5 3 - 1 .", "2 5 7 2' 5 - 7 .", "1' - 7 6 5 - 3 .",
                                         "4 - 6 - 5 - - ."};
    const std::vector<const char*> b = {"5' - 3' - 1' 3' 5' .", "4' - 2' - 7 2' 4' .",
                                        "3' - 1' - 6 1' 3' .", "2' 1' 6 4 6 - - ."};
    std::vector<const char*> melody;
    // Four parts of four bars, in the order a, a2, b, a, fill the 16 bars; adding a part means
    // raising kMeadowHopBars as well.
    for (const auto* part : {&a, &a2, &b, &a})
        melody.insert(melody.end(), part->begin(), part->end());

    Voice lead{Wave::Square, Envelope{0.005f, 0.12f, 0.55f, 0.06f}, 0.16f, 5000.f, 0.f, 0.15f};
    Play(buffer, ParseLine(key, melody, 8, 0), step, lead);

    Voice bass{Wave::Triangle, Envelope{0.003f, 0.15f, 0.7f, 0.05f}, 0.34f};
    Voice arp{Wave::Pulse, Envelope{0.002f, 0.06f, 0.2f, 0.03f}, 0.05f, 3000.f};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        float t0 = bar * 8 * step;
        int root = DegreeToMidi(key, chords[bar], -2);
        // Root, root, fifth: a bounce under the tune.
        const int pattern[8] = {0, -1, 0, 0, 7, -1, 0, -1};
        // Offsets are semitones above the root and -1 marks a silent step, since 0 is the root
        // itself.
        for (int s = 0; s < 8; ++s)
            if (pattern[s] >= 0)
                synth::Tone(buffer, t0 + s * step, step * 0.8f, root + pattern[s], bass);
        std::vector<int> triad = Triad(key, chords[bar], -1);
        // The octave on top makes four notes, so the 16 half-step notes run through the chord
        // exactly four times a bar.
        triad.push_back(triad[0] + 12);
        for (int s = 0; s < 16; ++s)
            synth::Tone(buffer, t0 + s * step * 0.5f, step * 0.35f, triad[s % 4], arp);
        for (int beat = 0; beat < 4; ++beat) {
            float t = t0 + beat * 2 * step;
            if (beat % 2 == 0)
                synth::Kick(buffer, t, 0.55f);
            else
                synth::Snare(buffer, t, 0.3f);
            synth::HiHat(buffer, t, 0.08f, false);
            synth::HiHat(buffer, t + step, 0.12f, false);
        }
        // An extra kick on the last eighth of every fourth bar leads into the next phrase.
        if (bar % 4 == 3) synth::Kick(buffer, t0 + 7 * step, 0.4f);
    }
    // Mastering comes last because it has to work on the finished mix.
    synth::Master(buffer, 0.85f);
}

// A slow A minor piece: a bell melody over held chords, with sparse drums placed directly on steps
// of the bar and no inner beat loop.
void CloudDrift(Buffer& buffer) {
    const Key key{57, true};
    const float step = kCloudDriftStep;
    const std::vector<int> chords = Repeat({1, 6, 3, 7}, kCloudDriftBars / 4);

    const std::vector<const char*> melody = {
        "5 - - 3 1' - - .",  "6 - - 5 3 - - .",    "5 - 3 - 7, - 1 -",  "2 - - - 7, - - .",
        "5 - - 3 1' - 2' -", "3' - - 1' 6 - - .",  "5 - 7 - 3' - 2' -", "2' - - - - - . .",
        "1' - 5 - 3 - 5 -",  "6 - 1' - 3' - 1' -", "7 - 5 - 3 - 5 -",   "4 - 2 - 7, - - ."};
    std::vector<Note> notes = ParseLine(key, melody, 8, 0);
    Voice bell{Wave::Sine, Envelope{0.005f, 0.6f, 0.25f, 0.5f}, 0.22f};
    Voice shimmer{Wave::Sine, Envelope{0.003f, 0.25f, 0.0f, 0.2f}, 0.05f};
    Play(buffer, notes, step, bell);
    // The same notes again an octave higher and quieter, layered on the bell to brighten it.
    Play(buffer, notes, step, shimmer, 0.85f, 12);

    Voice pad{Wave::Saw, Envelope{0.6f, 0.5f, 0.8f, 0.9f}, 0.06f, 1100.f, 12.f};
    Voice bass{Wave::Sine, Envelope{0.02f, 0.3f, 0.7f, 0.2f}, 0.32f};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        float t0 = bar * 8 * step;
        for (int midi : Triad(key, chords[bar], -1))
            synth::Tone(buffer, t0, 8 * step * 0.92f, midi, pad);
        int root = DegreeToMidi(key, chords[bar], -2);
        synth::Tone(buffer, t0, 4 * step * 0.9f, root, bass);
        // The second half of the bar moves to the fifth. Seven semitones stay in key for the
        // chords 1, 6, 3 and 7 used here; on degree 2 of a minor key they would not.
        synth::Tone(buffer, t0 + 4 * step, 4 * step * 0.9f, root + 7, bass);
        synth::Kick(buffer, t0, 0.35f);
        synth::Kick(buffer, t0 + 3 * step, 0.2f);
        synth::HiHat(buffer, t0 + 2 * step, 0.05f, true);
        synth::Snare(buffer, t0 + 4 * step, 0.1f);
        synth::HiHat(buffer, t0 + 6 * step, 0.05f, true);
    }
    synth::Master(buffer, 0.8f);
}

// A fast E minor piece built as verse, bridge, verse. Its 8 + 4 + 8 bars must add up to
// kTurboFeathersBars, and the four-chord round runs five times beneath them.
void TurboFeathers(Buffer& buffer) {
    const Key key{52, true};
    const float step = kTurboFeathersStep;
    const std::vector<int> chords = Repeat({1, 6, 3, 7}, kTurboFeathersBars / 4);

    const std::vector<const char*> verse = {
        "1' . 1' 5 7 1' 2' .", "3' - 2' 1' 7 - 5 .",   "5 . 5 3 5 7 1' .",    "2' - 1' 7 4 - 2 .",
        "1' . 1' 5 7 1' 2' .", "3' - 5' 3' 2' - 1' .", "7 - 1' 2' 3' - 5' .", "4' - 3' 2' 7 - - ."};
    const std::vector<const char*> bridge = {"5' - - - 3' - - -", "6' - - - 5' - 3' -",
                                             "7' - - - 5' - - -", "4' - - - 2' - 1' 7"};
    std::vector<const char*> melody = verse;
    melody.insert(melody.end(), bridge.begin(), bridge.end());
    melody.insert(melody.end(), verse.begin(), verse.end());

    Voice lead{Wave::Pulse, Envelope{0.004f, 0.1f, 0.6f, 0.05f}, 0.14f, 6000.f, 0.f, 0.2f};
    Play(buffer, ParseLine(key, melody, 8, 0), step, lead);

    Voice bass{Wave::Saw, Envelope{0.002f, 0.08f, 0.5f, 0.03f}, 0.22f, 900.f};
    Voice arp{Wave::Square, Envelope{0.002f, 0.04f, 0.1f, 0.02f}, 0.045f, 2500.f};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        float t0 = bar * 8 * step;
        int root = DegreeToMidi(key, chords[bar], -2);
        // The bass jumps up an octave on each odd step, giving a pumping eighth-note line.
        for (int s = 0; s < 8; ++s)
            synth::Tone(buffer, t0 + s * step, step * 0.6f, root + (s % 2 == 1 ? 12 : 0), bass);
        std::vector<int> triad = Triad(key, chords[bar], 0);
        // Doubling the index before the remainder plays root, fifth, third in turn; s restarts
        // with each bar, so every bar opens on the root.
        for (int s = 0; s < 16; ++s)
            synth::Tone(buffer, t0 + s * step * 0.5f, step * 0.3f, triad[(s * 2) % 3], arp);
        // The kick falls on all four beats and the snare on the second and fourth, while the hats
        // fill the three quarter points between beats.
        for (int beat = 0; beat < 4; ++beat) {
            float t = t0 + beat * 2 * step;
            synth::Kick(buffer, t, 0.6f);
            if (beat % 2 == 1) synth::Snare(buffer, t, 0.34f);
            synth::HiHat(buffer, t + step, 0.09f, true);
            synth::HiHat(buffer, t + step * 0.5f, 0.05f, false);
            synth::HiHat(buffer, t + step * 1.5f, 0.05f, false);
        }
    }
    synth::Master(buffer, 0.85f);
}

// Works out the frame count up front, without running the score. The function captures the length
// and the score pointer by value, so it can be run after Track has returned, and its buffer is
// sized from the same seconds as the clip.
std::shared_ptr<const engine::AudioClip> Track(const char* name, int bars, float step,
                                               void (*score)(Buffer&)) {
    // Eight steps a bar is fixed here, matching the 8 in the scores' loops and ParseLine calls.
    const float seconds = bars * 8 * step;
    return engine::AudioClip::CreateOnDemand(name, synth::kSampleRate, 1, synth::FramesFor(seconds),
                                             [seconds, score] {
                                                 Buffer buffer(seconds, true);
                                                 score(buffer);
                                                 return std::move(buffer.samples());
                                             });
}

}  // namespace

// The list is built on the first call and kept for the rest of the program, so callers share the
// same clips and the returned reference stays valid.
const std::vector<std::shared_ptr<const engine::AudioClip>>& MusicTracks() {
    static const std::vector<std::shared_ptr<const engine::AudioClip>> tracks = {
        Track("Meadow Hop", kMeadowHopBars, kMeadowHopStep, MeadowHop),
        Track("Cloud Drift", kCloudDriftBars, kCloudDriftStep, CloudDrift),
        Track("Turbo Feathers", kTurboFeathersBars, kTurboFeathersStep, TurboFeathers)};
    return tracks;
}

}  // namespace game::art
