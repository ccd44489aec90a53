/*
 * Puts together the source files of a small scene as a map from path to text or picture bytes. The
 * constructor fills in the shared pictures, material, dome and profile; callers then add meshes to
 * `files` and object sources to `models` and `parts`, and Finish joins those strings into the
 * scene file. The JSON is made by pasting text, so whatever is pushed must be a complete JSON
 * object.
 */
#include "support/client/scene_sources.h"

#include "engine/base/text.h"
#include "support/client/pooled_content.h"

namespace tavrine {

SceneSources::SceneSources() {
  constexpr int kSize = 16;
  files = {{"art/paint.mat", R"({"shader": "packaged/render/unlit.shader", "textures": {"_MainTex": "paint.png"}})"},
           {"art/paint.png", MakePng(Color(0, 1, 0), kSize)},
           {"art_lod1/paint.png", MakePng(Color(1, 0, 0))},
           {"sky/day.png", MakePng(Color(0, 0, 1), kSize)},
           {"sky_lod1/day.png", MakePng(Color(1, 1, 0))},
           {"light/map.png", MakePng(Color(0.5f, 0.25f, 1), kSize)},
           {"dome/roof.asset", R"({"type": "Engine.Mesh", "data": {"indices": [0, 1, 2],
                "positions": [[-90, -9, 1], [0, 90, 1], [90, -9, 1]]}})"},
           {"looks/day.asset", R"({"type": "Engine.PostProfile"})"}};
}

// The corners lie half the size from the origin, so size 10 spans -5 to 5 in x and z. The minus
// signs are part of the text, so a negative size would give "--5", which is not JSON. A repeated
// name replaces the earlier mesh.
std::string SceneSources::AddSquare(const std::string& name, float size, bool fine) {
  std::string positions = Format("[-{0}, 0, -{0}], [-{0}, 0, {0}], [{0}, 0, {0}], [{0}, 0, -{0}]", size / 2);
  // No triangle uses these 300 extra vertices. They only make the mesh bigger, 304 positions
  // instead of 4, and the indices stay right because the corners come first.
  for (int spare = fine ? 300 : 0; spare > 0; --spare) positions += ", [0, 0, 0]";
  const std::string path = Format("models/{0}.asset", name);
  files[path] =
      Format(R"({{"type": "Engine.Mesh", "data": {{"positions": [{0}], "indices": [0, 1, 2, 2, 3, 0]}} }})", positions);
  return path;
}

// Doubled braces come out of Format as single ones. The arguments go in unescaped, so a quote or
// backslash in one of them would break the JSON.
std::string SceneSources::MakeModel(std::string_view name, std::string_view mesh, const Vector3& position,
                                    std::string_view more, std::string_view rendererMore, std::string_view material) {
  return Format(R"({{"name": "{0}", "position": [{1}, {2}, {3}] {4}, "components": [
                     {{"type": "Engine.MeshFilter", "mesh": "{5}"}},
                     {{"type": "Engine.MeshRenderer", "materials": ["{6}"] {7} }}]}})",
                name, position.x, position.y, position.z, more, mesh, material, rendererMore);
}

// The mesh and layer sit in a template, and the model adds only its collider to that base. A
// second call replaces the template but pushes another model, so both would take the later size.
void SceneSources::AddGround(float size) {
  files["shared/ground.template"] = MakeModel("Ground", AddSquare("ground", size), {}, R"(, "layer": "Walkable")");
  models.push_back(R"({"base": "shared/ground.template", "components": [{"type": "Engine.MeshCollider"}]})");
}

Sources SceneSources::Finish() const {
  std::vector<std::string> children = parts;
  children.push_back(Format(R"({{"name": "Models", "children": [{0}]}})", Join(models, ",")));
  if (hasSky) {
    children.push_back(R"({"name": "Sky", "components": [{"type": "Engine.MeshFilter", "mesh": "dome/roof.asset"},
        {"type": "BackgroundDome", "SkyDome": "#.", "Shader": "packaged/render/dome.shader", "texture": "sky/day.png"}]})");
  }
  // Works on a copy, so more can be added afterwards and Finish called again.
  Sources sources = files;
  // Replace leaves the braces of this text alone, where Format would need each of them doubled.
  sources[kFile] = Replace(R"({"children": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 2, 0], "components": [{"type": "Engine.Camera"}]},
      {"name": "Main", "children": [CHILDREN], "components": [
        {"type": "SceneOptimize", "volumeProfile": "looks/day.asset"},
        {"type": "Engine.SceneEnvironment", "settings": {"lightmaps": [{"color": "light/map.png"}]}}]}]})",
                           "CHILDREN", Join(children, ","));
  return sources;
}

}  // namespace tavrine
