#pragma once
// SceneCollector: turns the active scene into a RenderList — what each render component says it
// looks like, placed by its object's world transform and seen from the main camera. Pure CPU
// work on the scene's state (nothing in the scene is changed), so it runs the same headless.
//
// What becomes what:
//   MeshRenderer        a lit primitive in its material colour (alpha < 1: blended, drawn after
//                       the opaque ones, back to front)
//   blob shadow         one soft dark disc per root object whose meshes are small enough to be
//                       a thing standing on something (not ground): under the union of its
//                       meshes' bounds, on the highest other mesh top below it, fainter and
//                       wider the higher it floats
//   RopeTubeRenderer    its swept tube (lit), tinted by the rope's material colour
//   RopeLineRenderer    its ribbon, turned towards the camera, tinted the same way
//   TrackRenderer       its rails and sleepers (lit)
//   LineRenderer        a camera-facing strip `width` wide
//   SpriteRenderer      a textured (or plain) quad in its object's xy plane
//   ParticleSystem      one camera-facing soft disc per particle
//   CharacterRig        nothing of its own: its parts are MeshRenderers
//   DebugDrawing        what its categories show, over everything (off unless asked for)
//   banner              a message band across the top, over all of it
//   Canvas draw list    UI rectangles (panels, images with sprites, buttons in their pressed
//                       look, progress bars and their fills) and text runs, in draw order
#include <string>

#include "platform/core/Vec2.h"
#include "platform/render/DebugDrawing.h"
#include "platform/render/RenderList.h"

class Scene;

class SceneCollector {
public:
    void Collect(Scene& scene, Vec2 screenSize, RenderList& out);

    DebugDrawing debug;
    // Shown across the top over everything while not empty (AddBanner).
    std::string banner;

    // A root whose meshes span more than this across (world units) is ground, not a thing.
    static constexpr float kMaxShadowCasterSize = 14.0f;

private:
    void CollectMeshes(Scene& scene, RenderList& out);
    void CollectShadows(Scene& scene, RenderList& out);
    void CollectRopes(Scene& scene, RenderList& out);
    void CollectTracks(Scene& scene, RenderList& out);
    void CollectWorldUnlit(Scene& scene, RenderList& out);
    void CollectUi(Scene& scene, RenderList& out);
};
