/*
 * Fills a world with three objects placed through the camera and two widgets placed in canvas
 * pixels. The camera is set up first because the objects' positions come from its
 * ScreenToWorldPoint, and parents are created before the children that name them.
 */
#include "app/starward/RenderCheckScene.h"

#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"

namespace starward {

void BuildRenderCheckScene(sw::World& world) {
  world.CreateScene("RenderCheck");

  sw::Entity& cameraEntity = world.CreateEntity("Camera");
  cameraEntity.SetPosition({0, 0, -10});
  auto* camera = cameraEntity.AddComponent<sw::Camera>();
  camera->fieldOfView = 60;
  camera->backgroundColor = sw::Color::Black();

  sw::Entity& box = world.CreateEntity("RedBox");
  // The x values 135, 270 and 405 are a quarter, half and three quarters of the 540 pixel width;
  // the third number is the distance from the camera.
  box.SetPosition(camera->ScreenToWorldPoint({135, 720, 10}));
  auto* boxRenderer = box.AddComponent<sw::MeshRenderer>();
  boxRenderer->meshName = "Box";
  boxRenderer->material = std::make_shared<sw::Material>("Red", sw::Color::Red(), true);

  sw::Entity& sphere = world.CreateEntity("GreenSphere");
  sphere.SetPosition(camera->ScreenToWorldPoint({270, 300, 10}));
  sphere.SetLocalScale({2, 2, 2});
  auto* sphereRenderer = sphere.AddComponent<sw::MeshRenderer>();
  sphereRenderer->meshName = "Sphere";
  sphereRenderer->color = sw::Color::Green();

  sw::Entity& spark = world.CreateEntity("BlueParticle");
  spark.SetPosition(camera->ScreenToWorldPoint({405, 720, 10}));
  auto* effect = spark.AddComponent<sw::ParticleEffect>();
  // No steady emission, no speed and a long lifetime: the burst stays put, and equal start and end
  // colours keep it from changing with age.
  effect->emissionRate = 0;
  effect->burstCount = 3;
  effect->startSpeed = 0;
  effect->startLifetime = 100;
  effect->startSize = 2;
  effect->startColor = effect->endColor = sw::Color::Blue();
  effect->Play();  // in case the effect was enabled before a backend existed

  sw::Entity& canvas = world.CreateEntity("Canvas");
  canvas.AddComponent<sw::Canvas>();

  sw::Entity& title = world.CreateEntity("Title", &canvas);
  auto* label = title.AddComponent<sw::TextLabel>();
  label->text = "Starward";
  label->fontSize = 72;
  label->color = sw::Color::White();
  // Fetched, not added: the label has already brought a widget to this entity, as Image does for
  // the square below.
  auto* titleRect = title.GetComponent<sw::Widget>();
  // Equal anchors pin the rect to one point, the parent's lower-left corner, and the zero pivot
  // makes anchoredPosition the rect's own lower-left corner.
  titleRect->anchorMin = titleRect->anchorMax = {0, 0};
  titleRect->pivot = {0, 0};
  titleRect->anchoredPosition = {20, 420};
  titleRect->size = {500, 120};

  sw::Entity& faded = world.CreateEntity("Faded", &canvas);
  // The opacity sits on the group while the square stays opaque white, so a grey square shows that
  // the group's alpha reaches its children.
  faded.AddComponent<sw::WidgetGroup>()->alpha = 0.5f;
  auto* fadedRect = faded.AddComponent<sw::Widget>();
  // Filling the canvas makes the square's corner anchor fall on the canvas corner.
  fadedRect->StretchToParent();
  sw::Entity& square = world.CreateEntity("Square", &faded);
  square.AddComponent<sw::Image>()->color = sw::Color::White();
  auto* squareRect = square.GetComponent<sw::Widget>();
  squareRect->anchorMin = squareRect->anchorMax = {0, 0};
  squareRect->pivot = {0, 0};
  squareRect->anchoredPosition = {40, 40};
  squareRect->size = {120, 120};
}

}  // namespace starward
