#pragma once

// The desktop build's in-game inspector: a Dear ImGui window over the game
// that lists the loaded entities and shows, and for plain values edits, the
// registered fields of the selected one (InspectorModel does the reading and
// writing; this file only draws it). F2 opens and closes it.
//
// Nothing runs while it is closed: the ImGui context, its font texture and
// the renderer are made the first time it opens, and no ImGui frame is built
// or event passed while closed. Pointer presses that begin over its window,
// and keys while a text field is being edited, are kept from the game
// (InspectorInputFilter).

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sdl/InspectorInputFilter.h"
#include "engine/scene/InspectorModel.h"

struct ImGuiContext;

namespace sw {

class ImGuiGlRenderer;
class World;

class ImGuiInspector {
 public:
  static constexpr SDL_Keycode kToggleKey = SDLK_F2;

  /// `window` must hold the current GL context and outlive the inspector.
  ImGuiInspector(World& world, SDL_Window* window, bool coreProfile);
  ~ImGuiInspector();
  ImGuiInspector(const ImGuiInspector&) = delete;
  ImGuiInspector& operator=(const ImGuiInspector&) = delete;

  bool Visible() const { return visible_; }
  /// Opening the first time makes the ImGui context and uploads its font;
  /// when that fails the error is logged and the inspector stays closed.
  void SetVisible(bool visible);

  /// The window's size in SDL event units and in drawable pixels.
  void SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  /// Takes one polled event; true when the game must not see it.
  bool HandleEvent(const SDL_Event& event);
  /// Builds the window and draws it over the frame just rendered, into the
  /// bound framebuffer; does nothing while closed.
  void Draw();

  InspectorModel& Model() { return model_; }

 private:
  // An edit asked for while the window is being built. It is applied after
  // the window is drawn, because applying it re-reads the components that the
  // drawing loop walks.
  struct Edit {
    enum Kind { Field, Enabled, Active } kind = Field;
    size_t component = 0;
    std::string field;
    Json value;
  };

  void EnsureContext();
  void Shutdown();
  void DrawFrame();
  void DrawTree();
  void DrawSelection();
  void DrawField(size_t component, const InspectorField& field);

  World* world_;
  SDL_Window* window_;
  bool core_;
  InspectorModel model_;
  InspectorInputFilter filter_;
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<ImGuiGlRenderer> renderer_;
  bool visible_ = false;
  bool focusNext_ = false;
  int windowWidth_ = 540, windowHeight_ = 960, pixelWidth_ = 540, pixelHeight_ = 960;
  std::optional<Edit> edit_;
  std::string lastError_;
  std::vector<InspectorInputFilter::Rect> rects_;
};

}  // namespace sw
