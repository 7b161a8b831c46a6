/*
 * Checks the start options as text, then applies them to the engine in a separate step. Check
 * parses into the members and stops at the first bad option, touching neither the prefs store, the
 * generator nor the world. Apply must follow a Check that returned true: it parses the pref values
 * again without looking at the result, and a failed Check can leave part of the options in the
 * members.
 */
#include "frontend/RunStart.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"

namespace frontend {

namespace {

// The length test refuses "7:05:00", which sscanf alone would accept; the range test refuses
// "24:00:00".
bool ParseClock(const std::string& text, int& h, int& m, int& s) {
    if (text.size() != 8 || std::sscanf(text.c_str(), "%2d:%2d:%2d", &h, &m, &s) != 3) return false;
    return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
}

// The number must use up the whole text: "12x" stops at the x and fails, as do a leading blank and
// a value out of range for T.
template <class T>
bool ParseWhole(const std::string& text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParsePref(const std::string& text, PrefWrite& out, std::string& error) {
    // The first '=' splits, so a text value may hold more of them: "name=s:a=b" gives the key
    // "name" and the value "a=b".
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--pref '" + text + "': expected KEY=i:INT, KEY=f:FLOAT or KEY=s:TEXT";
        return false;
    }
    out.key = text.substr(0, eq);
    std::string rest = text.substr(eq + 1);
    // The size is tested before the characters are read. "s:" passes and means an empty text,
    // while "i:" fails later, in ParseWhole.
    if (rest.size() < 2 || rest[1] != ':' || (rest[0] != 'i' && rest[0] != 'f' && rest[0] != 's')) {
        error = "--pref '" + text + "': unknown kind; use i: (integer), f: (float) or s: (text)";
        return false;
    }
    out.kind = rest[0];
    out.value = rest.substr(2);
    if (out.kind == 'i') {
        int32_t v;
        if (!ParseWhole(out.value, v)) {
            error = "--pref '" + text + "': '" + out.value + "' is not a 32-bit integer";
            return false;
        }
    } else if (out.kind == 'f') {
        float v;
        // from_chars accepts "inf" and "nan", hence the second test.
        if (!ParseWhole(out.value, v) || !std::isfinite(v)) {
            error = "--pref '" + text + "': '" + out.value + "' is not a number";
            return false;
        }
    }
    return true;
}

}  // namespace

bool RunStart::Check(const StartOptions& options, std::string& error) {
    prefs_.clear();
    for (const auto& text : options.prefs) {
        PrefWrite write;
        if (!ParsePref(text, write, error)) return false;
        prefs_.push_back(write);
    }
    seed_.reset();
    if (options.seed) {
        // Digits only: "-1" or a number past 64 bits would otherwise end up as 2^64 - 1.
        unsigned long long seed = 0;
        if (!ParseWhole(*options.seed, seed)) {
            error = "--seed '" + *options.seed +
                    "': expected a whole number from 0 to 18446744073709551615";
            return false;
        }
        seed_ = seed;
    }
    // Raised only after the clock has parsed, because ParseClock can write the hour and minute
    // before it fails.
    fixedClock_ = false;
    if (options.clock) {
        if (!ParseClock(*options.clock, hour_, minute_, second_)) {
            error = "--clock '" + *options.clock + "': expected HH:MM:SS";
            return false;
        }
        fixedClock_ = true;
    }
    return true;
}

void RunStart::Apply(engine::World& world) const {
    engine::PrefsStore& store = engine::PrefsStore::Current();
    // Written in the order given, so for a repeated key the last one is written last.
    for (const auto& p : prefs_) {
        if (p.kind == 'i') {
            int32_t v = 0;
            ParseWhole(p.value, v);
            store.SetInt(p.key, v);
        } else if (p.kind == 'f') {
            float v = 0.f;
            ParseWhole(p.value, v);
            store.SetFloat(p.key, v);
        } else {
            store.SetString(p.key, p.value);
        }
    }
    if (seed_) engine::Random::Seed(*seed_);
    if (fixedClock_) world.clock().SetFixed(hour_, minute_, second_);
}

}  // namespace frontend
