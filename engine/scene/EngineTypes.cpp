/*
 * Ties the names used in scene data to the engine's C++ types: each chain of calls on the Registry
 * binds text keys to member pointers, methods or small lambdas. RegisterEngineTypes is the way in;
 * it adds the entity operation, passes the same registry to RegisterPlatformTypes and then adds
 * the small diagnostic components. The two check functions do not run at registration but later,
 * when a mesh or clip name is read, and they find the asset folder through the reader's world. A
 * name they refuse leaves as a ValueError.
 */
#include "engine/scene/EngineTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/diagnostics/ClickTarget.h"
#include "engine/diagnostics/Logger.h"
#include "engine/diagnostics/Mover.h"
#include "engine/diagnostics/SceneSwitch.h"
#include "engine/diagnostics/Spawner.h"
#include "engine/diagnostics/Survivor.h"
#include "engine/diagnostics/Timer.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MinMaxFloat.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LandscapeRect.h"
#include "engine/widgets/SafeArea.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"

namespace sw {

namespace {

// Meshes and sounds are files the renderer and the mixer open only when they first draw or
// play, long after the load: checked here, a missing one is a load error naming its place, as
// a missing template or data asset is.
void CheckMeshName(const void* value, ValueReader& reader) {
  World* world = reader.GetWorld();
  // With no world behind the reader there is no asset folder to look in, so the name is accepted
  // unchecked.
  if (!world) return;
  // The value arrives as an untyped pointer and the cast is not verified, so this check may be
  // attached only to a field that is a std::string, as meshName is.
  const std::string& name = *static_cast<const std::string*>(value);
  const RenderAssets& assets = RenderAssets::Of(*world);
  // An empty name is put to HasMesh like any other, whereas the clip check below lets one through.
  if (!assets.HasMesh(name))
    throw ValueError("no mesh '" + name +
                     "': not a built-in shape (Box, Sphere, Cylinder, Cone, Capsule, Plane) "
                     "and no file " +
                     (assets.Root() / name).string());
}

// Accepts a name on the first of three grounds: there is nothing to check, the file is on disk, or
// the file is reported to be on its way. It throws when none holds. The field must be a
// std::string here too, because of the same unverified cast.
void CheckClipName(const void* value, ValueReader& reader) {
  World* world = reader.GetWorld();
  const std::string& name = *static_cast<const std::string*>(value);
  if (!world || name.empty()) return;  // a nameless clip plays nothing
  // Clips are looked up in the audio folder under the root that also serves the meshes. The steps
  // below test and report this resolved path, not the name as written.
  const std::filesystem::path file = ClipFile(RenderAssets::Of(*world).Root() / "audio", name);
  if (FileExists(file)) return;
  // In the browser the music comes behind the title; the mixer starts a clip as it arrives.
  SceneManager* scenes = world->GetServices().Find<SceneManager>();
  // Both the service and its callback are optional: with no SceneManager, or no fileArriving set,
  // a clip that is not on disk goes straight to the error.
  if (scenes && scenes->GetSettings().fileArriving) {
    std::filesystem::path ogg = file;
    ogg.replace_extension(".ogg");
    // A clip may be announced under either extension, so theme.wav is asked about as theme.wav and
    // then as theme.ogg, and one yes is enough. A path already ending in .ogg is merely asked
    // about twice.
    for (const std::filesystem::path& candidate : {file, ogg})
      if (scenes->GetSettings().fileArriving(candidate.string())) return;
  }
  // The hint about .ogg is added only if the name was written without an extension and resolved to
  // a .wav: "laser" resolved to laser.wav gets it, "laser.wav" does not.
  throw ValueError("no sound clip '" + name + "': no file " + file.string() +
                   (file.extension() == ".wav" && !std::filesystem::path(name).has_extension()
                        ? " (or .ogg)"
                        : ""));
}

// The strings are the keys that scene files hold, so changing one breaks files already written,
// while a C++ member can be renamed freely along with its pointer. Dumps and the inspector list
// fields in the order of the Field calls. A type named in Base is registered ahead of those that
// build on it; keep that order when adding one.
void RegisterPlatformTypes(Registry& r) {
  r.Record<MinMaxFloat>("MinMaxFloat")
      .Field("min", &MinMaxFloat::min)
      .Field("max", &MinMaxFloat::max);
  // Clips are written where they are used: {"name": "laser", "length": 0.4}.
  r.Record<AudioClip>("AudioClip")
      .Field("name", &AudioClip::name, CheckClipName)
      .Field("length", &AudioClip::length);

  r.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("fitAspect", &Camera::fitAspect)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor);
  // Materials are shared assets (assets/data/NAME.json), so renderers that
  // name the same one draw in one batch.
  r.DataAsset<Material>("Material")
      .Field("color", &Material::color)
      .Field("unlit", &Material::unlit)
      .Field("additive", &Material::additive);
  // The check on meshName is what turns a missing mesh into a load error; without it the mistake
  // would show only at the first draw.
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("meshName", &MeshRenderer::meshName, CheckMeshName)
      .Field("color", &MeshRenderer::color)
      .Field("material", &MeshRenderer::material);
  r.Component<DirectionalLight>("DirectionalLight")
      .Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("ambientColor", &DirectionalLight::ambientColor);
  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnEnable", &AudioSource::playOnEnable)
      .Field("music", &AudioSource::music)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop)
      // Event lists pass no clip: the source plays its own as a one-shot.
      .Operation(
          "PlayOneShot", +[](AudioSource& a) { a.PlayOneShot(a.clip); })
      .Runtime([](const AudioSource& a) {
        // The playing flag is put into the journal's own object. That result must be an object or
        // null, since indexing any other JSON kind by key throws. The source is taken as const, so
        // reading its state cannot start or stop it.
        Json out = JournalJson(a.Journal(), true);
        out["playing"] = a.IsPlaying();
        return out;
      });
  r.Component<ParticleEffect>("ParticleEffect")
      .Field("startSize", &ParticleEffect::startSize)
      .Field("duration", &ParticleEffect::duration)
      .Field("looping", &ParticleEffect::looping)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Field("emissionRate", &ParticleEffect::emissionRate)
      .Field("burstCount", &ParticleEffect::burstCount)
      .Field("startLifetime", &ParticleEffect::startLifetime)
      .Field("startSpeed", &ParticleEffect::startSpeed)
      .Field("coneAngle", &ParticleEffect::coneAngle)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("endSize", &ParticleEffect::endSize)
      .Field("drag", &ParticleEffect::drag)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Operation("Play", &ParticleEffect::Play)
      .Operation("Stop", &ParticleEffect::Stop)
      .Runtime([](const ParticleEffect& p) {
        Json out = JournalJson(p.Journal(), false);
        out["playing"] = p.IsPlaying();
        return out;
      });

  // The shared fields are declared once here and reach the box and the sphere through Base. Base
  // fields come first, so a BoxCollider lists center, isTrigger, size.
  r.Component<Collider>("Collider")
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger);
  r.Component<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
  r.Component<SphereCollider>("SphereCollider")
      .Base<Collider>()
      .Field("radius", &SphereCollider::radius);
  r.Component<RigidBody>("RigidBody")
      .Field("velocity", &RigidBody::velocity)
      .Field("isKinematic", &RigidBody::isKinematic);

  r.Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchHeight", &Canvas::matchHeight)
      .Field("expand", &Canvas::expand)
      .Field("sortOrder", &Canvas::sortOrder);
  r.Component<Widget>("Widget")
      .Field("anchorMin", &Widget::anchorMin)
      .Field("anchorMax", &Widget::anchorMax)
      .Field("pivot", &Widget::pivot)
      .Field("anchoredPosition", &Widget::anchoredPosition)
      .Field("size", &Widget::size);
  r.Component<SafeArea>("SafeArea")
      .Field("margin", &SafeArea::margin)
      .Field("keepSize", &SafeArea::keepSize);
  // These are the same five keys as Widget's, but bound to LandscapeRect's own members and with no
  // Base, so the two components hold separate values.
  r.Component<LandscapeRect>("LandscapeRect")
      .Field("anchorMin", &LandscapeRect::anchorMin)
      .Field("anchorMax", &LandscapeRect::anchorMax)
      .Field("pivot", &LandscapeRect::pivot)
      .Field("anchoredPosition", &LandscapeRect::anchoredPosition)
      .Field("size", &LandscapeRect::size);
  // Each of the three members is registered twice, as a field for scene data and as an operation
  // for events. The operations take a pointer to the data member, not to a method.
  r.Component<WidgetGroup>("WidgetGroup")
      .Field("alpha", &WidgetGroup::alpha)
      .Field("interactable", &WidgetGroup::interactable)
      .Field("blocksRaycasts", &WidgetGroup::blocksRaycasts)
      .Operation("alpha", &WidgetGroup::alpha)
      .Operation("interactable", &WidgetGroup::interactable)
      .Operation("blocksRaycasts", &WidgetGroup::blocksRaycasts);
  r.Component<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("catchesTouches", &Graphic::catchesTouches);
  // Has no fields of its own here: what a scene can set on it is Graphic's color and
  // catchesTouches.
  r.Component<Image>("Image").Base<Graphic>();
  r.Component<FilledImage>("FilledImage")
      .Base<Graphic>()
      .Field("fillAmount", &FilledImage::fillAmount);
  r.Component<TextLabel>("TextLabel")
      .Base<Graphic>()
      .Field("text", &TextLabel::text)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("wrap", &TextLabel::wrap)
      .Operation("text", &TextLabel::text);
  r.Component<Control>("Control")
      .Field("interactable", &Control::interactable)
      .Operation("interactable", &Control::interactable);
  r.Component<Button>("Button")
      .Base<Control>()
      .Field("onClick", &Button::onClick)
      .Field("onLockedClick", &Button::onLockedClick)
      .Operation("Click", &Button::Click);
  // The value field is bound straight to the member, so reading it from a file does not go through
  // SetValue; the operation of that name does.
  r.Component<Slider>("Slider")
      .Base<Control>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Operation("SetValue", &Slider::SetValue);
}

}  // namespace

// SetActive is registered for entities themselves, so it needs no particular component. A new
// engine component has to be added here or in RegisterPlatformTypes before scene data can name it.
void RegisterEngineTypes(Registry& r) {
  r.EntityOperation("SetActive", &Entity::SetActive);
  RegisterPlatformTypes(r);

  // Small components for example scenes and for following what runs.
  r.Component<Logger>("Logger")
      .Field("prefix", &Logger::prefix)
      .Field("lifecycle", &Logger::lifecycle)
      .Field("triggers", &Logger::triggers)
      .Operation("Log", &Logger::Log);
  // The fired count is a field like the settings, so it appears in a dump and a scene file may
  // give it a starting value. The same goes for the Spawner's spawned.
  r.Component<Timer>("Timer")
      .Field("delay", &Timer::delay)
      .Field("repeat", &Timer::repeat)
      .Field("count", &Timer::count)
      .Field("onElapsed", &Timer::onElapsed)
      .Field("fired", &Timer::fired)
      .Operation("Restart", &Timer::Restart);
  r.Component<Spawner>("Spawner")
      .Field("prefab", &Spawner::prefab)
      .Field("parent", &Spawner::parent)
      .Field("offset", &Spawner::offset)
      .Field("spawned", &Spawner::spawned)
      .Operation("Spawn", &Spawner::Spawn);
  r.Component<Mover>("Mover")
      .Field("velocity", &Mover::velocity)
      .Field("inPhysicsStep", &Mover::inPhysicsStep);
  r.Component<SceneSwitch>("SceneSwitch")
      .Field("scene", &SceneSwitch::scene)
      .Field("async", &SceneSwitch::async)
      .Operation("Load", &SceneSwitch::Load)
      .Operation("LoadNamed", &SceneSwitch::LoadNamed);
  r.Component<Survivor>("Survivor").Field("key", &Survivor::key);
  // Offers onClick and Click as Button does, but without the Control base, so it has no
  // interactable field.
  r.Component<ClickTarget>("ClickTarget")
      .Field("onClick", &ClickTarget::onClick)
      .Operation("Click", &ClickTarget::Click);
}

}  // namespace sw
