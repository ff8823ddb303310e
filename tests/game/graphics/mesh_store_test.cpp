#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/golden_file.h"
#include "mesh_fixture.h"
#include "content/image_files.h"
#include "zadu/display_state.h"
#include "zadu/palette.h"
#include "platform/dialogs.h"

namespace zarbo {
namespace {

using MeshStoreTest = MeshFixture;

int32_t CountSurfaces() {
  int32_t n = 0;
  for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next) ++n;
  return n;
}

TEST_F(MeshStoreTest, ReadsTheTetrahedronScaledWithNormalsAndSpecialPoints) {
  mWriteTetrahedron();
  MeshInstance instance;
  ASSERT_EQ(mRenderer->mLoadModel(instance, "Tetra", "Red"), 1);
  const MeshModel& model = *instance.mpoModel;
  EXPECT_EQ(model.miPointCount, 4);
  EXPECT_EQ(model.miPolygonCount, 4);
  EXPECT_EQ(model.miSpecialCount, 3);
  EXPECT_FLOAT_EQ(model.moPoints[1].x, 6.0f / 3.8f);  // not centred
  EXPECT_FLOAT_EQ(model.moPoints[3].z, 6.0f / 3.8f);
  // Outward unit normals: the base looks down, the face at y = -2 back and up.
  EXPECT_FLOAT_EQ(model.moPolygons[0].moNormal.z, -1.0f);
  EXPECT_NEAR(model.moPolygons[1].moNormal.y, -48.0 / std::sqrt(48.0 * 48 + 24 * 24), 1e-6);
  EXPECT_NEAR(model.moPolygons[1].moNormal.z, 24.0 / std::sqrt(48.0 * 48 + 24 * 24), 1e-6);
  // "Spotlight"; an unknown name, whose position is skipped; a known name in
  // another case, read from the right place after it.
  ASSERT_EQ(model.moSpecials.size(), 3u);
  EXPECT_EQ(model.moSpecials[0].miKind, MeshSpecial_Spotlight);
  EXPECT_FLOAT_EQ(model.moSpecials[0].moDirection.y, 1.0f);
  EXPECT_FLOAT_EQ(model.moSpecials[0].moPosition.x, 2.0f / 3.8f);
  EXPECT_FLOAT_EQ(model.moSpecials[0].moPosition.y, 6.0f / 3.8f);
  EXPECT_EQ(model.moSpecials[1].miKind, MeshSpecial_Unknown);
  EXPECT_FLOAT_EQ(model.moSpecials[1].moDirection.y, 1.0f);
  EXPECT_EQ(model.moSpecials[1].moPosition.x, 0.0f);
  EXPECT_EQ(model.moSpecials[1].moPosition.z, 0.0f);
  EXPECT_EQ(model.moSpecials[2].miKind, MeshSpecial_HeadlightLeft);
  EXPECT_FLOAT_EQ(model.moSpecials[2].moDirection.y, 1.0f);
  EXPECT_FLOAT_EQ(model.moSpecials[2].moPosition.x, -2.0f / 3.8f);
  EXPECT_FLOAT_EQ(model.moSpecials[2].moPosition.y, 4.0f / 3.8f);
  EXPECT_FLOAT_EQ(model.moSpecials[2].moPosition.z, 1.0f / 3.8f);
  // Extents and bounds.
  EXPECT_FLOAT_EQ(model.moMin.x, -2.0f / 3.8f);
  EXPECT_FLOAT_EQ(model.moMax.x, 6.0f / 3.8f);
  EXPECT_FLOAT_EQ(model.moExtents.x, 8.0f / 3.8f);
  EXPECT_FLOAT_EQ(model.moExtents.z, 6.0f / 3.8f);
  EXPECT_EQ(instance.moPoints.size(), 4u);
  EXPECT_EQ(instance.moSpecials.size(), 3u);
}

TEST_F(MeshStoreTest, CentringShiftsXAndYOnlyAndTakesZeroAsTheLargestOfNegatives) {
  mWriteTetrahedron();
  MeshInstance centred;
  mRenderer->mLoadModelCentred(centred, "Tetra", "Red", 1);
  // x spans -0.526..1.579: shifted by -0.526; y spans -0.526..1.579 likewise.
  EXPECT_NEAR(centred.mpoModel->moPoints[0].x, -2.0 / 3.8 - 0.5263, 1e-4);
  EXPECT_NEAR(centred.mpoModel->moPoints[1].x, 6.0 / 3.8 - 0.5263, 1e-4);
  EXPECT_FLOAT_EQ(centred.mpoModel->moPoints[3].z, 6.0f / 3.8f);
  EXPECT_NEAR(centred.mpoModel->moSpecials[0].moPosition.x, 2.0 / 3.8 - 0.5263, 1e-4);

  XTestMesh negative = XTestTetrahedron();
  for (auto& p : negative.points) p[0] -= 10.0f;  // x from -12 to -4
  mWrite("Left", negative);
  MeshInstance left;
  mRenderer->mLoadModelCentred(left, "Left", "Red", 1);
  // Largest x stays 0.0: centre = min / 2.
  const float min = -12.0f / 3.8f;
  EXPECT_NEAR(left.mpoModel->moPoints[0].x, min - min * 0.5f, 1e-5);
}

TEST_F(MeshStoreTest, NoSpecialPointsGiveNoArray) {
  XTestMesh mesh = XTestTetrahedron();
  mesh.specials.clear();
  mWrite("Bare", mesh);
  mesh.withSpecialCount = false;  // the count itself is missing
  mWrite("Cut", mesh);
  for (const char* name : {"Bare", "Cut"}) {
    MeshInstance instance;
    mRenderer->mLoadModel(instance, name, "Red");
    ASSERT_NE(instance.mpoModel, nullptr);
    EXPECT_EQ(instance.mpoModel->miSpecialCount, 0) << name;
    EXPECT_TRUE(instance.mpoModel->moSpecials.empty()) << name;
    EXPECT_EQ(instance.mpoModel->miPolygonCount, 4) << name;
  }
}

TEST_F(MeshStoreTest, InstancesShareModelsAndTexturesAndTheStoreFreesEachOnce) {
  mWriteTetrahedron();
  const int32_t before = CountSurfaces();
  MeshInstance a, b, c;
  mRenderer->mLoadModelCentred(a, "Tetra", "Red", 1);
  mRenderer->mLoadModelCentred(b, "tETRA", "red", 1);
  mRenderer->mLoadModelCentred(c, "TETRA", "Blue", 1);  // no such texture file
  EXPECT_EQ(a.mpoModel, b.mpoModel);
  EXPECT_EQ(a.mpoModel, c.mpoModel);
  EXPECT_EQ(a.mpoTexture, b.mpoTexture);
  ASSERT_NE(c.mpoTexture, nullptr);
  EXPECT_EQ(c.mpoTexture->mpoImage, nullptr);  // a record without an image
  EXPECT_EQ(mStore.miModels, 1);
  EXPECT_EQ(mStore.miTextures, 2);
  EXPECT_EQ(CountSurfaces(), before + 1);
  mRenderer->mFreeMeshes();
  EXPECT_EQ(mStore.miModels, 0);
  EXPECT_EQ(mStore.miTextures, 0);
  EXPECT_EQ(CountSurfaces(), before);
  mRenderer->mFreeMeshes();  // nothing left to free twice
}

TEST_F(MeshStoreTest, ShadedPalettesDarkenColours0To254) {
  mWriteTetrahedron();
  MeshInstance instance;
  mRenderer->mLoadModel(instance, "Tetra", "Red");
  const MeshTexture& texture = *instance.mpoTexture;
  ASSERT_NE(texture.mpoImage, nullptr);
  EXPECT_EQ(texture.mapoPalettes[0], texture.mpoImage->palette);
  // Colour 100 is (100, 200, 155); colour 255 is never shaded.
  const int32_t percent[8] = {0, -15, -30, -45, -60, -45, -30, -15};
  for (int32_t shade = 1; shade < 8; ++shade) {
    const uint8_t* rgba = texture.mapoPalettes[size_t(shade)]->rgba;
    const int32_t p = percent[shade];
    EXPECT_EQ(rgba[100 * 4 + 0], int(std::trunc(100 + 100 * 0.01 * p))) << shade;
    EXPECT_EQ(rgba[100 * 4 + 1], int(std::trunc(200 + 200 * 0.01 * p))) << shade;
    EXPECT_EQ(rgba[100 * 4 + 2], int(std::trunc(155 + 155 * 0.01 * p))) << shade;
    EXPECT_EQ(rgba[255 * 4 + 0], 0) << shade;
  }
  EXPECT_EQ(texture.mapoPalettes[1]->rgba[100 * 4 + 1], 170);
  EXPECT_EQ(texture.mapoPalettes[4]->rgba[100 * 4 + 2], 62);  // 155 - 93
}

TEST_F(MeshStoreTest, MissingFilesAndOverlongNamesDrawNothing) {
  MeshInstance missing;
  mRenderer->mLoadModel(missing, "Nowhere", "Red");
  ASSERT_NE(missing.mpoModel, nullptr);
  EXPECT_EQ(missing.mpoModel->msName, "Nowhere");
  EXPECT_EQ(missing.mpoModel->miPointCount, 0);

  const std::string longModel(64, 'M');
  mWrite(longModel, XTestTetrahedron());
  MeshInstance tooLong;
  EXPECT_EQ(mRenderer->mLoadModel(tooLong, longModel, "Red"), 0);
  EXPECT_EQ(tooLong.mpoModel, nullptr);
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &tooLong, 400, 300), 7);

  mWriteTetrahedron();
  MeshInstance longKey;
  EXPECT_EQ(mRenderer->mLoadModel(longKey, "Tetra", std::string(123, 'T')), 0);  // 5 + 1 + 123 > 127
  EXPECT_EQ(longKey.mpoTexture, nullptr);
  MeshInstance fits;
  mRenderer->mLoadModel(fits, "Tetra", std::string(121, 'T'));  // exactly 127
  EXPECT_NE(fits.mpoTexture, nullptr);
}

// Files whose counts, indices and names lie.
TEST_F(MeshStoreTest, HostileCountsIndicesAndNamesAreBounded) {
  mWriteTetrahedron();
  XTestMesh mesh = XTestTetrahedron();
  std::vector<uint8_t> bytes = XTestMeshFile(mesh);
  bytes[3] = 0x80;  // P = 2^31 (negative as int32)
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Huge.zqv"), bytes));
  bytes = XTestMeshFile(mesh);
  bytes[4] = 0x00;
  bytes[5] = 0x00;
  bytes[6] = 0x01;  // F = 65536
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Many.zqv"), bytes));
  for (const char* name : {"Huge", "Many"}) {
    MeshInstance instance;
    mRenderer->mLoadModel(instance, name, "Red");
    ASSERT_NE(instance.mpoModel, nullptr) << name;
    EXPECT_EQ(instance.mpoModel->miPointCount, 0) << name;
    EXPECT_EQ(instance.mpoModel->miPolygonCount, 0) << name;
  }

  XTestMesh bad = XTestTetrahedron();
  bad.polygons[1].points[0] = -5;
  bad.polygons[2].points[2] = 4;  // one past the last point
  bad.specials.push_back({std::string(32, 'S'), {}});  // no NUL inside its 32 bytes
  bad.specials.push_back({"SpotlightSpotlightSpotlightSpotl", {1, 2, 3}});
  bad.specials.push_back({"OnOff", {3.8f, 0, 0}});
  mWrite("Bad", bad);
  MeshInstance instance;
  mRenderer->mLoadModel(instance, "Bad", "Red");
  const MeshModel& model = *instance.mpoModel;
  EXPECT_EQ(model.miPolygonCount, 2);  // the two polygons outside 0..3 are dropped
  EXPECT_EQ(model.moPolygons[1].maiPoint, (std::array<int32_t, 3>{2, 0, 3}));
  ASSERT_EQ(model.moSpecials.size(), 6u);
  EXPECT_EQ(model.moSpecials[3].miKind, 0);
  EXPECT_EQ(model.moSpecials[4].miKind, 0);  // "Spotlight" followed by more bytes
  EXPECT_EQ(model.moSpecials[5].miKind, MeshSpecial_OnOff);
  EXPECT_FLOAT_EQ(model.moSpecials[5].moPosition.x, 1.0f);
  mRenderer->mBeginFrame();
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &instance, 400, 300), 0);
  mRenderer->mEndFrame();
  EXPECT_TRUE(mRenderer->mGuardsIntact());

  // S larger than the file holds: bounded, the missing records stay kind 0.
  bytes = XTestMeshFile(XTestTetrahedron());
  const size_t sAt = 8 + 12 * 4 + 88 * 4;
  bytes[sAt + 3] = 0x40;
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Lots.zqv"), bytes));
  MeshInstance lots;
  mRenderer->mLoadModel(lots, "Lots", "Red");
  EXPECT_EQ(lots.mpoModel->miSpecialCount, 3);
  EXPECT_EQ(lots.mpoModel->moSpecials[0].miKind, MeshSpecial_Spotlight);
  EXPECT_EQ(lots.mpoModel->moSpecials[2].miKind, MeshSpecial_HeadlightLeft);
  // The last record's position cut off: its name still counts, as kind 0.
  bytes.resize(bytes.size() - 6);
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Cut.zqv"), bytes));
  MeshInstance cut;
  mRenderer->mLoadModel(cut, "Cut", "Red");
  ASSERT_EQ(cut.mpoModel->miSpecialCount, 3);
  EXPECT_EQ(cut.mpoModel->moSpecials[2].miKind, MeshSpecial_Unknown);
}

// A mesh whose header gives neither points nor polygons (a file of zeros,
// however long: decided from its header and size, not by reading it), or
// whose bytes go on past what its header gives, is named once. A whole one
// is not, nor one of points and special points without polygons: that is a
// model with no body whose special points are read.
TEST_F(MeshStoreTest, AMeshOfNoModelOrWithBytesPastItsHeaderIsNamed) {
  mWriteTetrahedron();
  const std::vector<uint8_t> whole = XTestMeshFile(XTestTetrahedron());
  const size_t end = whole.size();
  std::vector<uint8_t> tail = whole;
  tail.insert(tail.end(), 5, 0);
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Tail.zqv"), tail));
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Zeros.zqv"), std::vector<uint8_t>(16, 0)));
  {
    std::vector<uint8_t> points(whole.begin(), whole.begin() + 8 + 48);
    points[4] = 0;  // F = 0, and the file ends after the points
    ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Points.zqv"), points));
  }
  XTestMesh lamp = XTestTetrahedron();
  lamp.polygons.clear();
  mWrite("Lamp", lamp);
  XTestMesh lights = XTestTetrahedron();
  lights.points.clear();
  lights.polygons.clear();
  mWrite("Lights", lights);  // special points, but neither points nor polygons
  // A gibibyte of zeros, sparse: it takes no room on the disk.
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Gib.zqv"), std::vector<uint8_t>()));
  std::filesystem::resize_file(mDir.mFile("Vehicles/Gib.zqv"), uint64_t{1} << 30);
  struct Case {
    const char* model;
    int32_t points;    // read into the model
    int32_t polygons;
    int32_t specials;
    std::string line;  // after "zarbo: Vehicles\<model>.zqv: "; empty: none
  };
  const Case cases[] = {
      {"Tetra", 4, 4, 3, ""},
      {"Lamp", 4, 0, 3, ""},
      {"Points", 4, 0, 0, ""},
      {"Zeros", 0, 0, 0,
       "Mesh \"Zeros\": its header gives no model (0 points, no polygons); the model is not drawn"},
      {"Gib", 0, 0, 0,
       "Mesh \"Gib\": its header gives no model (0 points, no polygons); the model is not drawn"},
      {"Lights", 0, 0, 0,
       "Mesh \"Lights\": its header gives no model (0 points, no polygons); the model is not drawn"},
      {"Tail", 4, 4, 3,
       "Mesh \"Tail\": its header gives " + std::to_string(end) +
           " bytes (4 points, 4 polygons, 3 special points) and 5 more follow; the model is drawn from what its "
           "header gives, the rest is not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    XWarnReset();
    XTraceCapture trace;
    MeshInstance instance;
    mRenderer->mLoadModel(instance, c.model, "Red");
    ASSERT_NE(instance.mpoModel, nullptr);
    EXPECT_EQ(instance.mpoModel->miPointCount, c.points);
    EXPECT_EQ(instance.mpoModel->miPolygonCount, c.polygons);
    EXPECT_EQ(instance.mpoModel->miSpecialCount, c.specials);
    EXPECT_EQ(instance.mpoModel->moSpecials.size(), size_t(c.specials));
    EXPECT_EQ(instance.moSpecials.size(), size_t(c.specials));
    const std::vector<std::string> named = trace.mNamedLines();
    if (c.line.empty()) {
      EXPECT_TRUE(named.empty()) << named.front();
    } else {
      ASSERT_EQ(named.size(), 1u);
      EXPECT_EQ(named[0], std::string("zarbo: Vehicles\\") + c.model + ".zqv: " + c.line);
    }
  }
  XWarnReset();
}

// A mesh cut short on any byte is named once: inside its counts, points or
// polygons, inside the count of its special points, and inside any byte of
// its last special point, name or position. Only a file that ends where its
// polygons end is whole: it has no special points.
TEST_F(MeshStoreTest, AMeshCutOnAnyByteIsNamedOnce) {
  mWriteTetrahedron();
  const std::vector<uint8_t> whole = XTestMeshFile(XTestTetrahedron());
  const size_t specialsAt = 8 + 12 * 4 + 88 * 4;
  const size_t lastSpecialAt = whole.size() - MESH_SPECIAL_BYTES;
  ASSERT_EQ(lastSpecialAt, specialsAt + 4 + 2 * MESH_SPECIAL_BYTES);
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string model = "Cut" + std::to_string(length);
    ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/" + model + ".zqv"),
                               std::vector<uint8_t>(whole.begin(), whole.begin() + long(length))));
    mStore.mFreeAll();  // the store holds 128 models: room for every cut
    XWarnReset();
    XTraceCapture trace;
    MeshInstance instance;
    mRenderer->mLoadModel(instance, model, "Red");
    ASSERT_NE(instance.mpoModel, nullptr);
    const std::vector<std::string> named = trace.mNamedLines();
    if (length == specialsAt) {
      EXPECT_TRUE(named.empty()) << named.front();
      EXPECT_EQ(instance.mpoModel->miSpecialCount, 0);
      continue;
    }
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].rfind("zarbo: Vehicles\\" + model + ".zqv: ", 0), 0u) << named[0];
    if (length < lastSpecialAt) continue;
    // The whole special points are read as written; the last one counts once
    // its name is there.
    const MeshModel& read = *instance.mpoModel;
    EXPECT_EQ(read.miPolygonCount, 4);
    ASSERT_EQ(read.miSpecialCount, length >= lastSpecialAt + MESH_SPECIAL_NAME_BYTES ? 3 : 2);
    EXPECT_EQ(read.moSpecials[0].miKind, MeshSpecial_Spotlight);
    EXPECT_EQ(read.moSpecials[1].miKind, MeshSpecial_Unknown);
  }
  XWarnReset();
}

// Points and special points without polygons: the points give the model its
// size and centre, and the special points are read as in a model with a body.
TEST_F(MeshStoreTest, PointsAndSpecialPointsWithoutPolygonsAreAModel) {
  mWriteTetrahedron();
  XTestMesh lamp = XTestTetrahedron();
  lamp.polygons.clear();
  mWrite("Lamp", lamp);
  MeshInstance whole, bare;
  EXPECT_EQ(mRenderer->mLoadModelCentred(whole, "Tetra", "Red", 1), 1);
  EXPECT_EQ(mRenderer->mLoadModelCentred(bare, "Lamp", "Red", 1), 1);
  const MeshModel& a = *whole.mpoModel;
  const MeshModel& b = *bare.mpoModel;
  EXPECT_TRUE(b.moPolygons.empty());
  ASSERT_EQ(b.moPoints.size(), a.moPoints.size());
  for (size_t i = 0; i < a.moPoints.size(); ++i) {
    EXPECT_EQ(b.moPoints[i].x, a.moPoints[i].x) << i;
    EXPECT_EQ(b.moPoints[i].y, a.moPoints[i].y) << i;
    EXPECT_EQ(b.moPoints[i].z, a.moPoints[i].z) << i;
  }
  ASSERT_EQ(b.moSpecials.size(), 3u);
  const int32_t kinds[3] = {MeshSpecial_Spotlight, MeshSpecial_Unknown, MeshSpecial_HeadlightLeft};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b.moSpecials[i].miKind, kinds[i]) << i;
    EXPECT_EQ(b.moSpecials[i].moPosition.x, a.moSpecials[i].moPosition.x) << i;
    EXPECT_EQ(b.moSpecials[i].moPosition.y, a.moSpecials[i].moPosition.y) << i;
    EXPECT_EQ(b.moSpecials[i].moDirection.y, 1.0f) << i;
  }
  EXPECT_NEAR(b.moSpecials[2].moPosition.x, -2.0 / 3.8 - 0.5263, 1e-4);  // centred as the points are
  EXPECT_EQ(b.moExtents.x, a.moExtents.x);
  EXPECT_EQ(b.moExtents.y, a.moExtents.y);
  EXPECT_EQ(b.moMin.y, a.moMin.y);
  EXPECT_EQ(b.moMax.y, a.moMax.y);
}

TEST_F(MeshStoreTest, ADegenerateTriangleKeepsAZeroNormal) {
  XTestMesh mesh = XTestTetrahedron();
  mesh.polygons.push_back({{0, 1, 1}});
  mesh.points.push_back({1.0f, 1.0f, 1.0f});
  mesh.polygons.push_back({{4, 4, 4}});
  mWrite("Flat", mesh);
  MeshInstance instance;
  mRenderer->mLoadModel(instance, "Flat", "Red");
  for (int i : {4, 5}) {
    const MeshPoint& n = instance.mpoModel->moPolygons[size_t(i)].moNormal;
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
  }
  mRenderer->mBeginFrame();
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &instance, 400, 300), 0);
  mRenderer->mEndFrame();
}

TEST_F(MeshStoreTest, FullStoresAnswerNone) {
  mWriteTetrahedron();
  for (int32_t i = 0; i < MAX_MESH_MODELS; ++i)
    ASSERT_NE(mStore.mFindModel("M" + std::to_string(i), 0), nullptr);
  EXPECT_EQ(mStore.mFindModel("Tetra", 0), nullptr);
  EXPECT_NE(mStore.mFindModel("m7", 0), nullptr);
  for (int32_t i = 0; i < MAX_MESH_TEXTURES; ++i)
    ASSERT_NE(mStore.mLoadTexture("Tetra\\T" + std::to_string(i)), nullptr);
  EXPECT_EQ(mStore.mLoadTexture("Tetra\\Red"), nullptr);
}

}  // namespace
}  // namespace zarbo

namespace zarbo {
namespace {

// The fuzz target's seeds are the writer's models; ZARBO_UPDATE_GOLDEN=1
// writes them afresh.
TEST(MeshSeeds, TheSeedCorpusIsTheWritersOutput) {
  XTestMesh hostile = XTestTetrahedron();
  hostile.polygons[0].points[0] = -5;
  hostile.polygons[1].texture1[0] = 1000000;
  hostile.polygons[2].texture2[3] = -1000000;
  hostile.specials.push_back({std::string(32, 'N'), {}});
  std::vector<uint8_t> huge = XTestMeshFile(XTestTetrahedron());
  huge[3] = 0x80;  // P = 2^31
  XTestMesh bare = XTestTetrahedron();
  bare.withSpecialCount = false;
  std::vector<uint8_t> tail = XTestMeshFile(XTestTetrahedron());
  tail.insert(tail.end(), 7, 0x5a);
  XTestMesh lamp = XTestTetrahedron();
  lamp.polygons.clear();
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"tetrahedron.zqv", XTestMeshFile(XTestTetrahedron())},
      {"prism12.zqv", XTestMeshFile(XTestPrism(12))},
      {"no_special_count.zqv", XTestMeshFile(bare)},
      {"hostile.zqv", XTestMeshFile(hostile)},
      {"huge_point_count.zqv", huge},
      {"zeros.zqv", std::vector<uint8_t>(16, 0)},
      {"bytes_past_the_header.zqv", tail},
      {"no_polygons.zqv", XTestMeshFile(lamp)},
  };
  const char* data = std::getenv("ZARBO_TEST_DATA");
  ASSERT_NE(data, nullptr);
  for (const auto& [name, bytes] : seeds) {
    const std::string path = std::string(data) + "/../../fuzz/corpus/zqv/" + name;
    if (XTestUpdateGolden()) {
      ASSERT_TRUE(XTestWriteFile(path, bytes)) << path;
    } else {
      EXPECT_TRUE(XTestReadFile(path) == bytes) << path;
    }
  }
}

}  // namespace
}  // namespace zarbo
