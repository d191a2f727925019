/*
 * Checks shader sources and mesh shapes as plain data, with nothing drawn. Shader text goes either
 * straight into Parse, which explains a failure through its error string, or through files that
 * Find looks up by name, giving nothing when it fails. Meshes come from the library by name or
 * from their builder functions, and their triangles are tested by comparing the cross product of
 * two edges with the direction the surface should look.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_data.h"
#include "engine/render/shader.h"
#include "support/temp_assets.h"

namespace {

TEST(ShaderFile, SplitsStagesAndPassesAndReadsItsState) {
  std::string error;
  // Text under @common must end up in both stages of each pass, while the other sections stay in
  // their own stage. The second pass gives only a fragment stage, to show that the vertex stage
  // carries over.
  const auto s = engine::Shader::Parse("Test/Two", R"(// a comment line before anything
@blend alpha
@zwrite off
@queue 3000
@common
uniform float shared;
@vertex
void main() { gl_Position = vec4(shared); }
@fragment
out vec4 c; void main() { c = vec4(1.0); }
@pass
@fragment
out vec4 c; void main() { c = vec4(0.5); }
)",
                                       error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->passCount(), 2);
  EXPECT_TRUE(s->state().blend);
  EXPECT_FALSE(s->state().zwrite);
  // The source says nothing about culling, so this is the default; the other state values are set
  // by its directives.
  EXPECT_TRUE(s->state().cull);
  EXPECT_EQ(s->state().queue, 3000);
  for (const auto& p : s->passes()) {
    // Searching backwards from position 0 can match only at the very start. GLSL wants the version
    // line before any other code, so it has to come ahead of the @common text.
    EXPECT_EQ(p.vertex.rfind("#version 330 core\n", 0), 0u);
    EXPECT_NE(p.vertex.find("uniform float shared;"), std::string::npos);
    EXPECT_NE(p.fragment.find("uniform float shared;"), std::string::npos);
    EXPECT_EQ(p.fragment.find("gl_Position"), std::string::npos);
  }
  // The second pass reuses the first one's vertex stage.
  EXPECT_EQ(s->passes()[0].vertex, s->passes()[1].vertex);
  EXPECT_NE(s->passes()[1].fragment.find("vec4(0.5)"), std::string::npos);
  EXPECT_TRUE(s->isSupported());
}

TEST(ShaderFile, BrokenFilesSayWhatIsWrong) {
  struct Case {
    const char* source;
    const char* says;
  };
  // A known directive with a bad value is reported like an unknown one: "@queue soon" and
  // "@shininess 3" both give "unknown line". Only a part of each message is compared, so the
  // wording around it may change.
  for (const Case& c : {Case{"@vertex\nvoid main(){}\n", "lacks a fragment"},
                        Case{"@fragment\nvoid main(){}\n", "lacks a vertex"},
                        Case{"@vertex\n@fragment\n@pass\n", "pass 1 lacks a fragment"},
                        Case{"@blend sometimes\n", "unknown line"},
                        Case{"@queue soon\n", "unknown line"},
                        Case{"@shininess 3\n", "unknown line"}}) {
    std::string error;
    EXPECT_FALSE(engine::Shader::Parse("Bad", c.source, error)) << c.source;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(ShaderFile, FoundByNameWithIncludesAndMissingOnesReadAsNothing) {
  testing_support::TempAssets assets;
  assets.Write("Shaders/Parts/Body.glsl", "void main() { c = vec4(1.0); }\n");
  // The name is the path below Shaders without its ending. Includes start from Shaders too, not
  // from the folder of the including file: Parts/Body is Shaders/Parts/Body.glsl although this
  // file lies in My Shaders.
  assets.Write("Shaders/My Shaders/Flat.glsl", "@vertex\nvoid main() {}\n@fragment\nout vec4 c;\n@include Parts/Body\n");
  // A file that includes itself must make Find give up with nothing instead of expanding it
  // without end.
  assets.Write("Shaders/Loop.glsl", "@include Loop\n");
  const auto s = engine::Shader::Find("My Shaders/Flat");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "My Shaders/Flat");
  EXPECT_NE(s->passes()[0].fragment.find("c = vec4(1.0)"), std::string::npos);
  // Equal results mean that the second lookup hands out the same shader object, not a newly parsed
  // copy.
  EXPECT_EQ(engine::Shader::Find("My Shaders/Flat"), s);  // shared
  EXPECT_FALSE(engine::Shader::Find("No/Such"));
  EXPECT_FALSE(engine::Shader::Find("Loop"));
  EXPECT_FALSE(engine::Shader::Find(""));
}

TEST(ShaderFile, EveryShaderOfTheGameParses) {
  // Only the names listed here are checked, so a new shader needs its own entry.
  for (const char* name : {"Mobile/Diffuse", "Legacy Shaders/Transparent/Diffuse", "Unlit/Color", "Unlit/Transparent",
                           "UI/Default", "UI/Grey", "Effects/Grey", "Effects/GaussianBlur", "AO/ScreenSpaceAOEffect",
                           "Internal/ShadowCaster", "Internal/Pit", "Internal/Sky", "Internal/Blit",
                           "Internal/DepthNormals"}) {
    EXPECT_TRUE(engine::Shader::Find(name)) << name;
  }
  EXPECT_EQ(engine::Shader::Find("AO/ScreenSpaceAOEffect")->passCount(), 3);
}

// Front faces wind clockwise seen from the front: cross(b - a, c - a) then
// points the way the face looks, which must be the way its normals look.
class MeshShapeTest : public ::testing::TestWithParam<const char*> {};

// The same for the coarser versions a round shape is drawn with when small,
// and none of their triangles is empty (drawing one costs, shows nothing).
TEST_P(MeshShapeTest, FacesLookTheWayTheirNormalsDo) {
  const auto full = engine::MeshLibrary::Find(GetParam());
  ASSERT_TRUE(full);
  // The full mesh is version 0 and the coarser ones follow, so each later version can be compared
  // with the one before it.
  std::vector<std::shared_ptr<const engine::MeshData>> versions{full};
  versions.insert(versions.end(), full->coarser.begin(), full->coarser.end());
  for (size_t v = 0; v < versions.size(); ++v) {
    const engine::MeshData& m = *versions[v];
    ASSERT_EQ(m.indices.size() % 3, 0u);
    if (v > 0) {
      // The coarser versions must be ordered from fine to rough, with the error strictly growing;
      // two equally rough ones in a row fail.
      EXPECT_GT(m.outlineError, versions[v - 1]->outlineError) << GetParam() << " version " << v;
    }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& c = m.vertices[m.indices[i + 2]];
      const engine::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // The length of the cross product is twice the triangle's area. It falls to zero when two
      // corners coincide, as can happen where a ring of corners shrinks to a point.
      ASSERT_GT(glm::length(face), 1e-7f) << GetParam() << " version " << v << " triangle " << i / 3;
      // On a curved shape the corner normals lean apart, so their sum stands for the whole face,
      // and only the sign matters. With a at the origin, b at (0, 1, 0) and c at (1, 0, 0) the
      // cross product is (0, 0, -1), so the normals must point towards negative z.
      EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << GetParam() << " triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshShapeTest, ::testing::Values("box", "plane", "quad", "disc", "cylinder", "sphere", "cone"));

TEST(MeshShapes, SizesAreTheDocumentedOnes) {
  struct Size {
    const char* name;
    engine::Vec3 min, max;
  };
  // These are the sizes at scale 1, which object scales multiply. The cylinder is 2 high, so it
  // takes a y scale of 0.5 to stand 1 high, and the plane already spans 10 by 10.
  for (const Size& s : {Size{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, Size{"plane", {-5, 0, -5}, {5, 0, 5}},
                        Size{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}, Size{"disc", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                        Size{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                        Size{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                        Size{"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}}) {
    const auto m = engine::MeshLibrary::Find(s.name);
    ASSERT_TRUE(m) << s.name;
    for (int k = 0; k < 3; ++k) {
      // The tolerance covers rounding, not a rough outline: a circle of 10 corners starting on the
      // x axis reaches only 0.4755 along z, where 0.5 is wanted.
      EXPECT_NEAR(m->boundsMin[k], s.min[k], 1e-3) << s.name;
      EXPECT_NEAR(m->boundsMax[k], s.max[k], 1e-3) << s.name;
    }
  }
  EXPECT_FALSE(engine::MeshLibrary::Find("teapot"));
}

TEST(MeshShapes, PitFacesInwardsAndRingLiesFlatAroundTheOpening) {
  const engine::MeshData pit = engine::MakePit(16);
  for (size_t i = 0; i < pit.indices.size(); i += 3) {
    const auto& a = pit.vertices[pit.indices[i]];
    const engine::Vec3 face = glm::cross(pit.vertices[pit.indices[i + 1]].position - a.position,
                                         pit.vertices[pit.indices[i + 2]].position - a.position);
    // The first corner's normal tells the two parts of the pit apart: upward means floor, anything
    // else counts as wall.
    if (a.normal.y > 0.5f) {
      EXPECT_GT(face.y, 0);  // the floor looks up
    } else {
      // The walls look at the middle.
      EXPECT_LT(glm::dot(face, engine::Vec3(a.position.x, 0, a.position.z)), 0);
    }
  }
  engine::MeshData ring = engine::MakeRing(0.25f, 16);
  ring.ComputeBounds();
  // The opening has radius 1 and the ring adds its width of 0.25 outside it, which makes 1.25.
  EXPECT_NEAR(ring.boundsMax.x, 1.25f, 1e-4);
  EXPECT_NEAR(ring.boundsMax.y, 0, 1e-6);
}

}  // namespace
