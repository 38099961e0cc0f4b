/*
 * Shows the world's entities and the selected one's components in an ImGui window, and lets their
 * values be edited. The ImGui context and its renderer are made at the first opening and kept
 * while hidden. Events go to ImGui while the window is open, and the filter decides whether the
 * game still gets them, from the window rect and text wish of the last drawn frame. Each frame
 * refreshes the model, draws the tree and the selection, renders, and only then applies the edit
 * the widgets recorded. An exception while drawing closes the inspector and drops the context.
 */
#include "engine/platform/sdl/ImGuiInspector.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/ImGuiGlRenderer.h"

namespace sw {
namespace {

// Guards the per-element number reads in DrawField, which would throw on a null or a string. An
// array of the wrong length fails too, so reading n elements stays in range.
bool AllNumbers(const Json& value, size_t n) {
  if (!value.is_array() || value.size() != n) return false;
  for (const Json& v : value)
    if (!v.is_number()) return false;
  return true;
}

const ImVec4 kGrey{0.55f, 0.55f, 0.55f, 1};
const ImVec4 kRed{1, 0.4f, 0.4f, 1};

}  // namespace

ImGuiInspector::ImGuiInspector(World& world, SDL_Window* window, bool coreProfile)
    : world_(&world), window_(window), core_(coreProfile), model_(world) {}

ImGuiInspector::~ImGuiInspector() {
  Shutdown();
}

// Does nothing without a context, so the destructor can call it after a failed opening or an
// earlier shutdown. The renderer goes first, while its GL context is expected to be current, and
// the SDL backend has to go before the ImGui context that holds its state.
void ImGuiInspector::Shutdown() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  renderer_.reset();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
  context_ = nullptr;
}

// Either leaves a complete context and renderer or, when the renderer cannot be built, takes
// everything down again and rethrows, so a later opening starts afresh.
void ImGuiInspector::EnsureContext() {
  if (context_) return;
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // No imgui.ini in the working folder: runs stay alike and leave nothing behind.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window_, nullptr);
  try {
    renderer_ = std::make_unique<ImGuiGlRenderer>(core_);
  } catch (...) {
    Shutdown();
    throw;
  }
  world_->GetLog().Info(std::string("Inspector: Dear ImGui ") + ImGui::GetVersion());
}

// visible_ turns true only after EnsureContext succeeds, so a visible inspector has a context;
// HandleEvent and Draw rely on that. A failed opening is logged and leaves it closed.
void ImGuiInspector::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (visible) {
    try {
      EnsureContext();
    } catch (const std::exception& e) {
      world_->GetLog().Error(std::string("Error in inspector: ") + e.what());
      return;
    }
    // Keys that went up while closed were never seen.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    focusNext_ = true;
  } else {
    // The filter still holds the last frame's rect and text wish; without clearing them it would
    // go on judging events by a window that is no longer drawn.
    rects_.clear();
    filter_.SetRects(rects_);
    filter_.SetWantsText(false);
  }
  visible_ = visible;
}

void ImGuiInspector::SetSurface(int windowWidth, int windowHeight, int pixelWidth,
                                int pixelHeight) {
  // The lower bound of 1 keeps the divisions in DrawFrame defined when a minimised window reports
  // a size of 0.
  windowWidth_ = std::max(windowWidth, 1);
  windowHeight_ = std::max(windowHeight, 1);
  pixelWidth_ = std::max(pixelWidth, 1);
  pixelHeight_ = std::max(pixelHeight, 1);
  filter_.SetWindowSize(windowWidth_, windowHeight_);
}

bool ImGuiInspector::HandleEvent(const SDL_Event& event) {
  if (visible_) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
  }
  // Asked even while hidden; ImGui sees the event first, whatever the filter then answers.
  return filter_.Consumes(event);
}

void ImGuiInspector::Draw() {
  if (!visible_) return;
  try {
    DrawFrame();
  } catch (const std::exception& e) {
    // A half-built ImGui frame cannot be finished: the context goes, and the
    // next opening makes a fresh one. The game goes on either way.
    world_->GetLog().Error(std::string("Error in inspector: ") + e.what());
    // Hiding comes first, so visible_ is already false when the context goes away.
    SetVisible(false);
    Shutdown();
  }
}

void ImGuiInspector::DrawFrame() {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The platform's sizes rule: a screenshot run renders at the size asked
  // for, whatever size the window manager gave the window.
  const float w = static_cast<float>(windowWidth_), h = static_cast<float>(windowHeight_);
  io.DisplaySize = ImVec2(w, h);
  // Pixels per window unit: a 1280-wide window with 2560 pixels across gives 2, which the renderer
  // uses to scale clip rects.
  io.DisplayFramebufferScale =
      ImVec2(static_cast<float>(pixelWidth_) / w, static_cast<float>(pixelHeight_) / h);
  ImGui::NewFrame();
  model_.Refresh();
  // Widgets drawn below fill this with at most one edit; if two report a change in one frame, the
  // later one replaces the earlier.
  edit_.reset();

  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(w - 16, h * 0.5f), ImGuiCond_FirstUseEver);
  // Opening it is asking to use it: it takes the keyboard at once.
  if (focusNext_) ImGui::SetNextWindowFocus();
  focusNext_ = false;
  bool open = true;
  if (ImGui::Begin("Inspector (F2)", &open)) {
    const float treeHeight = ImGui::GetContentRegionAvail().y * 0.45f;
    ImGui::Text("%zu entities", model_.Entities().size());
    ImGui::BeginChild("tree", ImVec2(0, treeHeight), true);
    DrawTree();
    ImGui::EndChild();
    ImGui::BeginChild("selection", ImVec2(0, 0), true);
    DrawSelection();
    ImGui::EndChild();
  }
  // Read between Begin and End, while the inspector is still ImGui's current window. End is called
  // even when Begin returns false for a collapsed window, as ImGui requires.
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  ImGui::End();
  ImGui::Render();
  renderer_->Render(*ImGui::GetDrawData(), pixelWidth_, pixelHeight_);

  // Applied after drawing, so the model does not change while the tree and component loops walk
  // its rows. The selection is already drawn by now, so an error text shows from the next frame.
  if (edit_) {
    const Edit& e = *edit_;
    lastError_ = e.kind == Edit::Field ? model_.SetField(e.component, e.field, e.value)
                 : e.kind == Edit::Enabled
                     ? model_.SetComponentEnabled(e.component, e.value.get<bool>())
                     : model_.SetSelectedActive(e.value.get<bool>());
    edit_.reset();
  }
  rects_.assign(1, {pos.x, pos.y, size.x, size.y});
  filter_.SetRects(rects_);
  filter_.SetWantsText(io.WantTextInput);
  // Last, because hiding clears the rects that were just set.
  if (!open) SetVisible(false);
}

void ImGuiInspector::DrawTree() {
  const Entity* selected = model_.Selected();
  int pushed = 0;       // tree levels open on ImGui's stack
  int skipDeeper = -1;  // rows deeper than this are under a closed node
  for (const InspectorEntityRow& row : model_.Entities()) {
    if (skipDeeper >= 0 && row.depth > skipDeeper) continue;
    skipDeeper = -1;
    // Rows come parents first with a depth, and pushed counts the open levels. After an open node
    // at depth 1 pushed is 2; a following row at depth 0 pops twice, while a child at depth 2 pops
    // nothing.
    for (; pushed > row.depth; --pushed) ImGui::TreePop();
    Entity* e = row.entity.Get();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes no level, so it must not be counted in pushed or need a TreePop.
    if (row.childCount == 0) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (e && e == selected) flags |= ImGuiTreeNodeFlags_Selected;
    const bool dim = !row.activeInHierarchy;
    if (dim) ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
    // The instance id identifies the node rather than its label, so entities sharing a name keep
    // separate open states and a rename does not close one.
    const void* id = reinterpret_cast<const void*>(static_cast<intptr_t>(e ? e->InstanceId() : 0));
    const bool opened = ImGui::TreeNodeEx(
        id, flags, "%s%s%s%s", row.name.c_str(), row.tag == "Untagged" ? "" : "  [",
        row.tag == "Untagged" ? "" : row.tag.c_str(), row.tag == "Untagged" ? "" : "]");
    if (dim) ImGui::PopStyleColor();
    if (row.depth == 0 && ImGui::IsItemHovered())
      ImGui::SetTooltip("%s", row.survivor ? "kept across scenes" : row.scene.c_str());
    // A click on the arrow only opens or closes the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) model_.Select(e);
    if (row.childCount > 0) {
      if (opened)
        ++pushed;
      else
        skipDeeper = row.depth;
    }
  }
  // Levels still open after the last row have to be popped, or ImGui's stack would be unbalanced
  // at EndChild.
  for (; pushed > 0; --pushed) ImGui::TreePop();
}

void ImGuiInspector::DrawSelection() {
  // Checked before the entity is fetched, so a destroyed selection gets its own message instead of
  // the prompt for no selection.
  if (model_.SelectionGone()) {
    ImGui::TextColored(kRed, "'%s' has been destroyed", model_.SelectedPath().c_str());
    return;
  }
  Entity* e = model_.Selected();
  if (!e) {
    ImGui::TextColored(kGrey, "Select an entity above.");
    return;
  }
  bool active = e->ActiveSelf();
  if (ImGui::Checkbox("##active", &active)) edit_ = Edit{Edit::Active, 0, "", active};
  ImGui::SameLine();
  ImGui::TextUnformatted(model_.SelectedPath().c_str());
  ImGui::TextColored(kGrey, "tag %s", e->Tag().c_str());
  if (!lastError_.empty()) ImGui::TextColored(kRed, "%s", lastError_.c_str());

  const auto& components = model_.Components();
  for (size_t i = 0; i < components.size(); ++i) {
    const InspectorComponent& c = components[i];
    // The index keeps widget ids apart: every component has an "##enabled" box, and two may share
    // a type or field names.
    ImGui::PushID(static_cast<int>(i));
    bool enabled = c.enabled;
    if (ImGui::Checkbox("##enabled", &enabled)) edit_ = Edit{Edit::Enabled, i, "", enabled};
    ImGui::SameLine();
    if (ImGui::CollapsingHeader(c.type.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      if (!c.registered) ImGui::TextColored(kGrey, "no registered fields");
      for (const InspectorField& f : c.fields) DrawField(i, f);
    }
    ImGui::PopID();
  }
}

void ImGuiInspector::DrawField(size_t component, const InspectorField& f) {
  const char* label = f.name.c_str();
  // Records the change instead of applying it; DrawFrame passes it to the model once the frame is
  // rendered.
  auto edit = [&](Json value) { edit_ = Edit{Edit::Field, component, f.name, std::move(value)}; };
  size_t n = 0;
  if (f.kind == ValueKind::Vec2) n = 2;
  if (f.kind == ValueKind::Vec3) n = 3;
  if (f.kind == ValueKind::Color) n = 4;
  // Fields that are not editable, or whose numeric value has an unexpected shape, fall through to
  // plain text rather than to a widget whose conversion would throw.
  const bool drawable = f.editable && (n > 0                        ? AllNumbers(f.value, n)
                                       : f.kind == ValueKind::Float ? f.value.is_number()
                                                                    : true);
  if (!drawable) {
    if (f.failed) {
      ImGui::TextColored(kRed, "%s: %s", label, f.text.c_str());
    } else {
      ImGui::TextWrapped("%s: %s", label, f.text.c_str());
    }
    return;
  }
  switch (f.kind) {
    case ValueKind::Bool: {
      bool v = f.value.get<bool>();
      if (ImGui::Checkbox(label, &v)) edit(v);
      break;
    }
    case ValueKind::Int: {
      int v = f.value.get<int>();
      if (ImGui::InputInt(label, &v)) edit(v);
      break;
    }
    case ValueKind::Float: {
      float v = f.value.get<float>();
      if (ImGui::DragFloat(label, &v, 0.01f, 0, 0, "%.4g")) edit(v);
      break;
    }
    case ValueKind::Text: {
      std::string v = f.value.get<std::string>();
      // Reports a change only on Enter, so half-typed text is not written to the component. ImGui
      // keeps the text being typed itself, so refilling v each frame does not undo it.
      if (ImGui::InputText(label, &v, ImGuiInputTextFlags_EnterReturnsTrue)) edit(v);
      break;
    }
    default: {
      // Vectors and colours share this path, with n picking the widget; room for four floats
      // covers the largest.
      float v[4] = {};
      for (size_t i = 0; i < n; ++i) v[i] = f.value[i].get<float>();
      // Equal bounds of 0 and 0 mean no limit for vectors, while dragging a colour channel stops
      // at 0 and 1.
      const bool changed = n == 2   ? ImGui::DragFloat2(label, v, 0.01f, 0, 0, "%.4g")
                           : n == 3 ? ImGui::DragFloat3(label, v, 0.01f, 0, 0, "%.4g")
                                    : ImGui::DragFloat4(label, v, 0.01f, 0, 1, "%.3f");
      if (changed) {
        Json value = Json::array();
        for (size_t i = 0; i < n; ++i) value.push_back(v[i]);
        edit(std::move(value));
      }
      break;
    }
  }
}

}  // namespace sw
