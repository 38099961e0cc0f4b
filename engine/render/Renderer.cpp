/*
 * Turns the current state of a world into one RenderFrame and hands it to the backend. BuildFrame
 * clears the frame, then settles size, camera and light before anything is gathered, because mesh
 * culling reads the view-projection just stored. Meshes and particles need a usable camera; lines
 * and widgets are added without one. Meshes and particles are first collected as small sort keys
 * holding indices, so that their batches and quads reach the frame already in drawing order.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshRendererList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"

namespace sw {
namespace {

struct Plane {
  float a, b, c, d;  // normalized: a x + b y + c z + d is the signed distance
};

// The six planes bounding what `vp` maps inside the clip cube, facing inwards.
void FrustumPlanes(const Mat4& vp, Plane out[6]) {
  // With clip = vp * p, a point is inside when -w <= x <= w, and likewise for y and z. Each bound
  // is a plane: w + x >= 0 is row 3 plus row 0, w - x >= 0 is row 3 minus row 0. So out[2] and
  // out[3] bound y.
  auto row = [&](int r) { return std::array<float, 4>{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
  const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const std::array<float, 4>* rows[3] = {&r0, &r1, &r2};
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      const float sign = s == 0 ? 1.0f : -1.0f;
      Plane p{r3[0] + sign * (*rows[i])[0], r3[1] + sign * (*rows[i])[1],
              r3[2] + sign * (*rows[i])[2], r3[3] + sign * (*rows[i])[3]};
      const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
      // Dividing by the normal's length makes d a distance in world units, which SphereVisible
      // compares with a radius. A zero normal is left as it is instead of being divided by zero.
      if (len > 0) p = {p.a / len, p.b / len, p.c / len, p.d / len};
      out[i * 2 + s] = p;
    }
}

// Rejects a sphere only when it lies wholly behind one plane, so one just outside a corner of the
// frustum may still pass. With radius 2, a centre at distance -1.5 stays and one at -2.5 goes.
bool SphereVisible(const Plane planes[6], Vec3 c, float radius) {
  for (int i = 0; i < 6; ++i)
    if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -radius)
      return false;
  return true;
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Only pointers are kept, here and in widgets_, so the world and the backend must outlive the
// renderer.
Renderer::Renderer(World& world, RenderBackend& backend)
    : world_(&world), backend_(&backend), widgets_(world) {}

void Renderer::Render() {
  BuildFrame();
  backend_->Submit(frame_);
}

void Renderer::BuildFrame() {
  frame_.Clear();
  const Screen& screen = Screen::Of(*world_);
  frame_.width = screen.Width();
  frame_.height = screen.Height();
  frame_.clearColor = Color::Black();

  const Camera* camera = Camera::Main(*world_);
  frame_.hasCamera = camera != nullptr;
  float focalPixels = 0;
  if (camera) {
    // A camera whose settings are out of range draws no scene this frame.
    if (!world_->Guard(const_cast<Camera&>(*camera), "Render", [&] {
          const Mat4 projection = camera->ProjectionMatrix();
          frame_.viewProjection =
              projection * Mat4::Translation(-camera->pictureOffset) * camera->ViewMatrix();
          // Pixels per world unit at one unit in front of the camera, for the
          // meshes' levels of detail.
          focalPixels = 0.5f * static_cast<float>(frame_.height) * projection(1, 1);
        }))
      frame_.hasCamera = false;
    frame_.clearColor = camera->backgroundColor;
    const Entity& ce = camera->GetEntity();
    // The offset is subtracted in camera space when viewProjection is built, so the viewpoint sits
    // at that offset turned into world space.
    frame_.cameraPosition = ce.Position() + ce.Rotation() * camera->pictureOffset;
  }

  if (const DirectionalLight* light = DirectionalLight::Main(*world_)) {
    frame_.lightDirection = light->GetEntity().Forward().Normalized();
    frame_.lightColor = light->color * light->intensity;
    frame_.ambientColor = light->ambientColor;
  } else {
    frame_.lightDirection = Vec3{0.3f, -1.0f, 0.5f}.Normalized();
    frame_.lightColor = Color{0.9f, 0.9f, 0.9f, 1};
    frame_.ambientColor = Color{0.35f, 0.37f, 0.42f, 1};
  }

  if (frame_.hasCamera) {
    BuildMeshes(*camera, focalPixels);
    BuildParticles(*camera);
  }
  BuildLines();
  widgets_.Build(frame_, overlayText_);
}

void Renderer::BuildMeshes(const Camera& camera, float focalPixels) {
  Plane planes[6];
  FrustumPlanes(frame_.viewProjection, planes);
  const Vec3 eye = camera.GetEntity().Position();
  const Vec3 forward = camera.GetEntity().Forward();

  pending_.clear();
  sorted_.clear();
  for (MeshRenderer* r : MeshRendererList::Of(*world_).Items()) {
    const Mesh* mesh = r->ResolveMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Entity& e = r->GetEntity();
    const Vec3 pos = e.Position();
    const Quat rot = e.Rotation();
    const Vec3 scale = e.LossyScale();
    const Mat4 model = Mat4::TRS(pos, rot, scale);

    // The largest scale keeps the sphere around an unevenly scaled mesh, and the absolute values
    // keep mirroring from making the radius negative: scale (1, -3, 2) on radius 0.5 gives 1.5.
    const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Vec3 center = model.MultiplyPoint3x4(mesh->boundsCenter);
    const float radius = mesh->boundsRadius * maxScale;
    if (!SphereVisible(planes, center, radius)) continue;
    // The sort key, and the divisor for the size on the screen: radius 1 at depth 10 with
    // focalPixels 480 gives 96 pixels. Requiring depth above the radius also keeps that divisor
    // positive.
    const float depth = Dot(center - eye, forward);
    // Reaching into the near plane, a mesh keeps its full detail.
    if (levelsOfDetail && depth > radius) mesh = &mesh->ForPixels(2 * radius * focalPixels / depth);

    const Material& material = r->EffectiveMaterial();
    const Color color = Multiply(r->color, material.color);
    Pending& p = pending_.emplace_back();
    p.mesh = mesh;
    p.material = &material;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) p.instance.model[row * 4 + col] = model(row, col);
    p.instance.color[0] = color.r;
    p.instance.color[1] = color.g;
    p.instance.color[2] = color.b;
    p.instance.color[3] = color.a;
    // An index is stored, not a pointer, because pending_ may move its elements as it grows.
    sorted_.push_back({depth, mesh->id, material.Id(), static_cast<uint32_t>(pending_.size() - 1),
                       color.a < 1.0f || material.additive});
  }

  std::sort(sorted_.begin(), sorted_.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    // Within an opaque batch near to far: what a nearer instance hides fails
    // the depth test before it is shaded. Within a transparent one far to
    // near, so the blend composes in order.
    if (a.depth != b.depth) return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    // Gathering order settles full ties, since std::sort does not keep equal elements in order and
    // batches could otherwise change between identical frames.
    return a.pending < b.pending;
  });

  // Transparent runs of one (mesh, material) become one batch each, drawn in
  // the order of their farthest instance. Two kinds overlapping on the screen
  // may then blend in the wrong order where they cross; effects are faint and
  // short-lived enough for that to go unseen, and draw calls stay the number
  // of kinds instead of the number of instances.
  groups_.clear();
  for (uint32_t i = 0; i < sorted_.size(); ++i) {
    const SortEntry& s = sorted_[i];
    if (!s.transparent) continue;
    // Fetched anew on each pass, as emplace_back may move the groups. A run's first entry is its
    // farthest: runs with depths 9, 4 and 7, 6 get 9 and 7, so the whole first run is drawn before
    // the second.
    TransparentGroup* g = groups_.empty() ? nullptr : &groups_.back();
    if (!g || sorted_[g->begin].meshId != s.meshId || sorted_[g->begin].materialId != s.materialId)
      g = &groups_.emplace_back(TransparentGroup{s.depth, i, i});
    g->end = i + 1;
  }
  std::sort(groups_.begin(), groups_.end(),
            [&](const TransparentGroup& a, const TransparentGroup& b) {
              if (a.farDepth != b.farDepth) return a.farDepth > b.farDepth;
              return a.begin < b.begin;  // ids break ties, as the runs were sorted by them
            });

  // Appends one instance, opening a batch when mesh, material or transparency differs from the
  // last one. A new batch starts at the instance count before the push: after 3 instances, at 3.
  // Transparency is compared because one pair can be both opaque and transparent through the
  // renderer's own alpha.
  auto emit = [&](const SortEntry& s) {
    const Pending& p = pending_[s.pending];
    MeshBatch* last = frame_.batches.empty() ? nullptr : &frame_.batches.back();
    if (!last || last->mesh != p.mesh || last->material != p.material ||
        last->transparent != s.transparent)
      last = &frame_.batches.emplace_back(MeshBatch{
          p.mesh, p.material, static_cast<uint32_t>(frame_.instances.size()), 0, s.transparent});
    frame_.instances.push_back(p.instance);
    ++last->instanceCount;
  };
  for (const SortEntry& s : sorted_) {
    if (s.transparent) break;
    emit(s);
  }
  // Runs are maximal, so neighbouring groups never share a pair and each starts its own batch.
  for (const TransparentGroup& g : groups_)
    for (uint32_t i = g.begin; i < g.end; ++i) emit(sorted_[i]);
}

void Renderer::BuildParticles(const Camera& camera) {
  auto* system = world_->GetServices().Find<ParticleSystem>();
  if (!system) return;
  const Entity& ce = camera.GetEntity();
  const Vec3 eye = ce.Position(), forward = ce.Forward();
  const Vec3 right = ce.Right(), up = ce.Up();

  particles_.clear();
  const auto& effects = system->Effects();
  for (uint32_t e = 0; e < effects.size(); ++e) {
    // A state without an effect is skipped, because colour and size are read through that effect
    // below.
    if (!effects[e].effect) continue;
    const auto& ps = effects[e].particles;
    for (uint32_t i = 0; i < ps.size(); ++i) {
      const float depth = Dot(ps[i].position - eye, forward);
      if (depth > 0) particles_.push_back({depth, e, i});
    }
  }
  // All effects share one far-to-near order, so particles of different effects blend in depth
  // order too; the indices settle equal depths.
  std::sort(particles_.begin(), particles_.end(), [](const ParticleRef& a, const ParticleRef& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.effect != b.effect ? a.effect < b.effect : a.particle < b.particle;
  });
  for (const ParticleRef& ref : particles_) {
    const ParticleSystem::EffectState& state = effects[ref.effect];
    const Particle& p = state.particles[ref.particle];
    const Color c = p.ColorIn(*state.effect.Get());
    // Half the size goes each way from the centre: size 2 puts the corners 1 unit out along the
    // camera's right and up.
    const float half = 0.5f * p.SizeIn(*state.effect.Get());
    const Vec3 r = right * half, u = up * half;
    frame_.particleVertices.push_back({p.position - r - u, 0, 0, c});
    frame_.particleVertices.push_back({p.position + r - u, 1, 0, c});
    frame_.particleVertices.push_back({p.position + r + u, 1, 1, c});
    frame_.particleVertices.push_back({p.position - r + u, 0, 1, c});
  }
}

void Renderer::BuildLines() {
  if (auto* draw = world_->GetServices().Find<DebugDraw>())
    for (const DebugLine& l : draw->Lines()) {
      frame_.lines.push_back({l.from, l.color});
      frame_.lines.push_back({l.to, l.color});
    }
  if (showColliders) AddColliderOutlines();
}

void Renderer::AddColliderOutlines() {
  colliders_.clear();
  world_->FindComponents(colliders_);
  auto line = [&](Vec3 a, Vec3 b, Color c) {
    frame_.lines.push_back({a, c});
    frame_.lines.push_back({b, c});
  };
  for (const Collider* collider : colliders_) {
    if (!collider->Enabled()) continue;
    const ColliderShape shape = collider->WorldShape();
    const Color color = collider->isTrigger ? Color{1, 0.8f, 0.2f, 1} : Color{0.3f, 1, 0.4f, 1};
    if (shape.kind == ColliderShape::Kind::Box) {
      Vec3 corner[8];
      // Bits 0, 1 and 2 of the index choose the sign along the box's axes 0, 1 and 2: corner 5,
      // binary 101, is plus, minus, plus.
      for (int i = 0; i < 8; ++i)
        corner[i] = shape.center +
                    shape.axis[0] * (i & 1 ? shape.halfExtents.x : -shape.halfExtents.x) +
                    shape.axis[1] * (i & 2 ? shape.halfExtents.y : -shape.halfExtents.y) +
                    shape.axis[2] * (i & 4 ? shape.halfExtents.z : -shape.halfExtents.z);
      // Corners whose indices differ in one bit share an edge. Drawing only from the corner where
      // that bit is clear gives each of the 12 edges once.
      for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
          if (!(i & bit)) line(corner[i], corner[i | bit], color);
    } else {
      // Three great circles, one around each world axis.
      constexpr int kSegments = 24;
      const Vec3 axes[3][2] = {
          {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}};
      for (const auto& ab : axes)
        for (int s = 0; s < kSegments; ++s) {
          // Each segment covers 15 degrees, and the last one ends at a full turn, which closes the
          // circle.
          const float t0 = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
          const float t1 = 2 * std::numbers::pi_v<float> * static_cast<float>(s + 1) / kSegments;
          line(shape.center + (ab[0] * std::cos(t0) + ab[1] * std::sin(t0)) * shape.radius,
               shape.center + (ab[0] * std::cos(t1) + ab[1] * std::sin(t1)) * shape.radius, color);
        }
    }
  }
}

}  // namespace sw
