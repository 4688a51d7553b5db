#pragma once
// The engine layer's base module and the system as the host runs it.

#include <functional>

#include "core/Main.h"

namespace cm {

// Loads the engine layer's modules in this order: the object model, Director, GLProgramState,
// TouchListener, TouchAllListener, MouseListener, Node, SceneNode, Sprite, the layout loader, UI,
// LayerColor, ListView, ScrollView, Label, LabelFrame, RichText, SkeletonNode, SceneManager, Audio.
// Modules with nothing to do at load (FileUtils, the caches, Color, Action, FrameSprite, MotionStreak,
// Particle, LayerGradient, CacheView, ClippingNode, DrawNode, ProgressTimer, Http, RenderTexture,
// DynamicScreenshot, Scale9Sprite) are made on first use; the physics draw node loads with the
// physics layer. Node loads before every node class, and the classes entered by native class id
// (Node, SceneNode, Sprite, the widgets, LayerColor, ListView, ScrollView, Label, LabelFrame) are
// entered in that order.
void loadEngineBaseModule();

// The start-up steps of the whole system: this layer's base module, the given physics base module,
// then init of the application object.
StartupSteps engineStartupSteps(BridgeHost* bridge, std::function<void()> loadPhysicsBase);

// Tears the started system down (before a reload starts it afresh, and at the end).
void stopEngine();

}  // namespace cm
