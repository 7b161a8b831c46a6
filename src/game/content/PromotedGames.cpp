/*
 * Holds the list of promoted games and derives the rest from it: an entry's cover is painted from
 * its index, its store identifier is built from its name. Names, covers and identifiers are
 * parallel lists, so one index means the same game in each. Names and covers are built on first
 * use and kept, while each call to MakeStoreLinks makes a new table.
 */
#include "game/content/PromotedGames.h"

#include <cmath>
#include <iterator>

#include "game/content/art/Paint.h"

namespace game::content {

namespace {

const char* const kNames[] = {
    "Pebble Pop",   "Sky Lanterns",  "Tiny Tanks",     "Jelly Jump",   "Cloud Farm",
    "Mole Mayhem",  "Paper Planes",  "Comet Catcher",  "Bubble Reef",  "Snow Sled",
    "Candy Crane",  "Robo Garden",   "Pixel Pirates",  "Moon Miner",   "Kite Cup",
    "Lava Leap",    "Frog Hop",      "Ice Slide",      "Owl Night",    "Turbo Snail",
    "Bee Line",     "Maze Mice",     "Rocket Pup",     "Sand Castle",  "Cactus Run",
    "Dino Dig",     "Harbor Hero",   "Word Wagon",     "Tile Tumble",  "Gem Grove",
    "Panda Parade", "Sushi Stack",   "Ghost Glide",    "Fruit Fling",  "Star Sailor",
    "Penguin Post", "Block Builder", "Marble Mania",   "Wind Surfer",  "Tiger Trail",
    "Color Flood",  "Puzzle Pond",   "Neon Drift",     "Jungle Swing", "Baker Bunny",
    "Comet Cab",    "Rain Runner",   "Hedgehog Roll",  "Coral Quest",  "Magnet Mole",
    "Balloon Bash", "Crystal Caves", "Lumber Jack Jr", "Parrot Party", "Volcano Vault",
    "Orbit Owls",   "Feather Fall"};
// Covers are counted by kGameCount and identifiers by the names; this check stops the build if the
// two counts would part.
static_assert(std::size(kNames) == StoreLinks::kGameCount);

// Lower case, words joined by nothing: "Pebble Pop" -> "pebblepop".
std::string Slug(const std::string& name) {
    std::string slug;
    for (char c : name) {
        // `c` itself stays unchanged, so a capital letter is added once here and fails the next
        // test. Whatever is neither a letter nor a digit is dropped.
        if (c >= 'A' && c <= 'Z') slug += static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) slug += c;
    }
    return slug;
}

// A cover: a diagonal gradient of the entry's hue with one of five emblems in the middle.
std::shared_ptr<const engine::Texture> PaintCover(int index) {
    using art::Vector2;
    using art::Vector4;
    // Steps of about 0.618 round the hue circle keep neighbours apart: entries 0 to 3 get the hues
    // 0, 0.618, 0.236 and 0.854.
    float hue = std::fmod(index * 0.618034f, 1.f);
    Vector4 light = art::Hsv(hue, 0.55f, 1.f);
    Vector4 dark = art::Hsv(std::fmod(hue + 0.08f, 1.f), 0.8f, 0.7f);
    Vector4 emblem = art::Hsv(std::fmod(hue + 0.5f, 1.f), 0.35f, 1.f);
    int shape = index % 5;
    return art::Paint("Cover" + std::to_string(index), 128, 128, [=](float u, float v) {
        // The mix runs from 0 at u 0, v 1 to 1 at u 1, v 0, and is 0.5 in the centre.
        Vector4 color = art::Mix(light, dark, (u + (1.f - v)) * 0.5f);
        Vector2 p{u - 0.5f, v - 0.5f};
        float r = std::sqrt(p.x * p.x + p.y * p.y);
        float inside = 0.f;
        switch (shape) {
            case 0:  // disc
                inside = art::Ellipse({u, v}, {0.5f, 0.5f}, {0.28f, 0.28f}, 0.02f);
                break;
            case 1:  // diamond
                inside = 1.f - art::SmoothStep(0.28f, 0.3f, std::abs(p.x) + std::abs(p.y));
                break;
            case 2:  // ring
                inside =
                    art::SmoothStep(0.17f, 0.19f, r) * (1.f - art::SmoothStep(0.29f, 0.31f, r));
                break;
            case 3:  // three stripes
                // Between u 0.2 and 0.8 the first half of each fifth is filled: 0.2 to 0.3, 0.4 to
                // 0.5 and 0.6 to 0.7.
                inside =
                    (std::abs(p.y) < 0.3f && std::fmod(u * 5.f, 1.f) < 0.5f && u > 0.2f && u < 0.8f)
                        ? 1.f
                        : 0.f;
                break;
            default:  // five-pointed star
                float angle = std::atan2(p.y, p.x);
                // The edge swings between radius 0.1 and 0.3 five times per turn. 1.5708 is a
                // quarter turn, which puts one tip at 90 degrees: 450 - 90 = 360, where the cosine
                // is 1.
                float edge = 0.2f + 0.1f * std::cos(5.f * angle - 1.5708f);
                inside = 1.f - art::SmoothStep(edge - 0.01f, edge + 0.01f, r);
                break;
        }
        return art::Mix(color, emblem, inside);
    });
}

}  // namespace

const std::vector<std::string>& PromotedGameNames() {
    static const std::vector<std::string> names(std::begin(kNames), std::end(kNames));
    return names;
}

const std::vector<std::shared_ptr<const engine::Texture>>& PromotedGameCovers() {
    static const std::vector<std::shared_ptr<const engine::Texture>> covers = [] {
        std::vector<std::shared_ptr<const engine::Texture>> made;
        for (int i = 0; i < StoreLinks::kGameCount; ++i) made.push_back(PaintCover(i));
        return made;
    }();
    return covers;
}

std::shared_ptr<const StoreLinks> MakeStoreLinks() {
    auto links = std::make_shared<StoreLinks>();
    for (const std::string& name : PromotedGameNames())
        links->defaultGameIds.push_back("com.avioragames." + Slug(name));
    links->defaultOwnId = "com.avioragames.aviora";
    return links;
}

}  // namespace game::content
