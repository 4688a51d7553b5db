#pragma once
// The engine layer's base module and the system as the host runs it.

#include <functional>

#include "core/Main.h"

namespace cm {

// Loads the engine layer's modules in their fixed order: Director, FileUtils, SpriteFrameCache,
// TextureCache, Color, Action, GLProgramState, TouchListener, TouchAllListener, Node, SceneNode,
// Sprite, FrameSprite, MotionStreak, Particle, SkeletonNode, UI, LayerColor, LayerGradient,
// ListView, ScrollView, CacheView, Label, LabelFrame, UtilityNode, PhysicsDrawNode, ProgressTimer,
// Http, RenderTexture, DynamicScreenshot, RichText, Scale9Sprite, SceneManager, Audio. Each module
// that exists takes its place in that order; the object model comes first.
void loadEngineBaseModule();

// The start-up steps of the whole system: this layer's base module, the given physics base module,
// then init of the application object.
StartupSteps engineStartupSteps(BridgeHost* bridge, std::function<void()> loadPhysicsBase);

// Tears the started system down (before a reload starts it afresh, and at the end).
void stopEngine();

}  // namespace cm
