/*
 * Keeps a table of named presets, each a body definition paired with a shape definition. The first
 * lookup builds the whole table and later ones read the same constant map, so returned references
 * stay valid while the program runs. Rows are positional: makeBody and makeShape lay their values
 * over the default definitions. Under Box2D's usual filter two shapes meet only if each mask holds
 * the other's category, unless both share a non-zero group, which then decides alone; a mask
 * changed on one side may thus have no effect.
 */
#include "physics/PhysicsTemplate.h"

#include <fmt/format.h>

#include "physics/CollisionBits.h"
#include "physics/PhysicsError.h"

namespace cm::physics {

namespace {

// All 16 bits that a Box2D filter mask has.
constexpr int kAllMask = 0xFFFF;

// Types follow Box2D: 0 static, 1 kinematic, 2 dynamic. The other ints are 0 or 1 flags, and a row
// may leave out the last two values.
struct BodyRow {
    int type;
    int allowSleep;
    int active;
    float gravityScale;
    int fixedRotation;
    int isContinue;
    float angularVelocity = 0;
    float angularDamping = 0;
};

BodyDef makeBody(const BodyRow& r) {
    // Fields that the row lacks keep the values of DynamicBodyDef.
    BodyDef d = DynamicBodyDef();
    d.type = r.type;
    d.allowSleep = r.allowSleep;
    d.active = r.active;
    d.gravityScale = r.gravityScale;
    d.fixedRotation = r.fixedRotation;
    d.isContinue = r.isContinue;
    d.angularVelocity = r.angularVelocity;
    d.angularDamping = r.angularDamping;
    return d;
}

// Most parameters are neighbouring ints, so two swapped values still compile; check the order when
// adding a row.
ShapeDef makeShape(float density, float friction, float restitution, int isSensor, int isGround, int category,
                   int mask, int group, int notBegin, int notEnd) {
    ShapeDef d = DefaultShapeDef();
    d.density = density;
    d.friction = friction;
    d.restitution = restitution;
    d.isSensor = isSensor;
    d.isGround = isGround;
    d.categoryBits = category;
    d.maskBits = mask;
    d.groupIndex = group;
    d.notBeginCallback = notBegin;
    d.notEndCallback = notEnd;
    return d;
}

}  // namespace

PresetMap PhysicsTemplate::build() {
    PresetMap map;
    auto add = [&map](const char* name, const BodyRow& body, const ShapeDef& shape) {
        // emplace keeps the first entry, so a second row under the same name would be ignored.
        map.emplace(name, Preset{makeBody(body), shape});
    };
    auto cat = [](std::string_view name) { return getCategory(name); };

    add("Dynamic", {2, 1, 1, 1, 0, 0}, makeShape(4, 3, 0.5f, 0, 0, 0x0001, kAllMask, 0, 1, 1));
    // This and the next two start inactive, so Box2D neither moves nor collides them until they
    // are activated. This one is a sensor without gravity; the grenade falls, bounces and spins;
    // the fireball is solid, ignores gravity and uses continuous collision.
    add("DamageAttack", {2, 0, 0, 0, 0, 0},
        makeShape(20, 0, 0, 1, 0, cat("DamageAttack"), getMaskBitOr({"Ground"}), 0, 0, 0));
    add("Grenade", {2, 0, 0, 1, 0, 0, 10, 1},
        makeShape(20, 0.2f, 0.2f, 0, 0, cat("DamageAttack"), getMaskBitOr({"Ground"}), 0, 0, 0));
    add("FireBall", {2, 0, 0, 0, 0, 1},
        makeShape(20, 0, 0, 0, 0, cat("DamageAttack"), getMaskBitOr({"Ground"}), 0, 0, 0));
    // Fixed rotation keeps characters upright when they are pushed.
    add("Role", {2, 1, 1, 1, 1, 1},
        makeShape(4, 3, 0, 0, 0, cat("Role"),
                  getMaskBitOr({"Ground", "Wall", "Trap", "MoveBlock", "DamageAttack", "Loot", "BossBlock",
                                "Box", "Monster"}),
                  getGroupBit("Character"), 1, 1));
    // Has its own category, and unlike Role its mask leaves out Loot; Loot's mask does not name
    // Robot either.
    add("Robot", {2, 1, 1, 1, 1, 1},
        makeShape(4, 3, 0, 0, 0, cat("Robot"),
                  getMaskBitOr(
                      {"Ground", "Wall", "Trap", "MoveBlock", "DamageAttack", "BossBlock", "Box", "Monster"}),
                  getGroupBit("Character"), 1, 1));
    add("Monster", {2, 1, 1, 1, 1, 0},
        makeShape(4, 3, 0, 0, 0, cat("Monster"),
                  getMaskBitOr({"Ground", "Wall", "Box", "DamageAttack", "MoveBlock", "Trap"}),
                  getGroupBit("Character"), 1, 1));
    // Carries the Role category, so every mask that names Role also takes in allies.
    add("Ally", {2, 1, 1, 1, 1, 0},
        makeShape(4, 3, 0, 0, 0, cat("Role"),
                  getMaskBitOr({"Ground", "Wall", "Box", "DamageAttack", "MoveBlock", "Trap", "Monster"}),
                  getGroupBit("Character"), 1, 1));
    // At equal area its density makes it 2500 times as heavy as a Role (10000 against 4). It
    // counts as ground for ground queries.
    add("Box", {2, 1, 1, 1, 1, 0},
        makeShape(10000, 3, 0, 0, 1, cat("Box"),
                  getMaskBitOr({"Role", "Monster", "Ground", "DamageAttack", "MoveBlock"}),
                  getXGroupBit("Box"), 1, 1));
    // Listed under Monster, which Role's mask names, so the two masks agree; as a sensor it
    // reports overlap without pushing.
    add("FixedMachine", {0, 1, 0, 1, 1, 0},
        makeShape(4, 3, 0, 1, 0, cat("Monster"), getMaskBitOr({"Role"}), 0, 0, 1));
    add("Neutral", {2, 1, 1, 1, 1, 0},
        makeShape(4, 3, 0, 0, 0, cat("Neutral"), getMaskBitOr({"Ground", "Wall", "Box", "MoveBlock", "Trap"}),
                  getGroupBit("Character"), 1, 1));
    // The three trap presets are sensors that differ in whom their masks name; Role, Monster and
    // Loot name Trap in return.
    add("Trap", {2, 1, 1, 1, 0, 0},
        makeShape(0, 0.2f, 0, 1, 0, cat("Trap"), getMaskBitOr({"Role"}), getGroupBit("Trap"), 0, 0));
    add("EscapeTrap", {2, 1, 1, 1, 0, 0},
        makeShape(0, 0.2f, 0, 1, 0, cat("Trap"), getMaskBitOr({"Monster"}), getGroupBit("Trap"), 0, 1));
    add("DeathlyArea", {2, 1, 1, 1, 0, 0},
        makeShape(0, 0.2f, 0, 1, 0, cat("Trap"), getMaskBitOr({"Role", "Monster", "Loot"}),
                  getGroupBit("Trap"), 0, 1));
    // Shares Ground's category but narrows the mask to Role, so a Monster passes through although
    // its own mask names Ground.
    add("Block", {0, 1, 1, 1, 0, 0},
        makeShape(0, 1, 0, 0, 1, cat("Ground"), getMaskBitOr({"Role"}), 0, 1, 1));
    add("Ground", {0, 1, 1, 1, 0, 0}, makeShape(0, 1, 0, 0, 1, cat("Ground"), kAllMask, 0, 1, 1));
    // Not flagged as ground, so ground queries do not count it.
    add("Wall", {0, 1, 1, 1, 0, 0}, makeShape(0, 1, 0, 0, 0, cat("Wall"), kAllMask, 0, 1, 1));
    add("Loot", {2, 1, 1, 0.5f, 1, 0},
        makeShape(10, 3, 0.5f, 0, 0, cat("Loot"), getMaskBitOr({"Ground", "Trap", "Role", "MoveBlock"}),
                  getGroupBit("Loot"), 0, 1));
    // Kinematic: it moves by its set velocity, and contacts do not push it.
    add("MoveBlock", {1, 0, 1, 0, 1, 1},
        makeShape(1, 1, 0, 0, 1, cat("MoveBlock"), getMaskBitOr({"Loot", "Monster", "Role", "DamageAttack"}),
                  getGroupBit("MoveBlock"), 0, 1));
    return map;
}

const PresetMap& PhysicsTemplate::presets() {
    // Built on first use; the language makes this initialisation run once even across threads.
    static const PresetMap map = build();
    return map;
}

const Preset& PhysicsTemplate::at(std::string_view name) {
    const PresetMap& map = presets();
    auto it = map.find(name);
    // An unknown name throws instead of falling back to a default preset.
    if (it == map.end()) {
        throw PhysicsError(fmt::format("PhysicsTemplate: no preset \"{}\"", name));
    }
    return it->second;
}

}  // namespace cm::physics
