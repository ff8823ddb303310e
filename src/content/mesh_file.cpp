/*
 * Builds ".zqv" vehicle mesh bytes and writes them, with an optional texture, under a content
 * root. The file is little-endian 32-bit words: point and polygon counts, each point as three
 * floats, then one fixed-size record per polygon, and, unless switched off, a special-point count
 * followed by 32-byte names and positions. The tetrahedron, its indexed texture and the prism are
 * ready-made meshes that are passed to XTestMeshFile or XTestWriteMesh.
 */
#include "content/mesh_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "content/image_files.h"

namespace zarbo {

namespace {

// Lowest byte first, so 0x10 is written as 10 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Writes the float's IEEE bit pattern in the same byte order, so 1.0f is written as 00 00 80 3F.
void PutFloat(std::vector<uint8_t>& out, float v) { Put32(out, std::bit_cast<uint32_t>(v)); }

}  // namespace

std::vector<uint8_t> XTestMeshFile(const XTestMesh& mesh) {
  std::vector<uint8_t> out;
  Put32(out, uint32_t(mesh.points.size()));
  Put32(out, uint32_t(mesh.polygons.size()));
  for (const auto& p : mesh.points)
    for (float c : p) PutFloat(out, c);
  for (const XTestMeshPolygon& polygon : mesh.polygons) {
    for (int32_t v : polygon.points) Put32(out, uint32_t(v));
    for (float c : polygon.normal) PutFloat(out, c);
    Put32(out, polygon.flags);
    for (int32_t c : polygon.texture1) Put32(out, uint32_t(c));
    for (int32_t c : polygon.texture2) Put32(out, uint32_t(c));
    // Three zero words close each polygon record, making it 88 bytes: 12 for the indices, 12 for
    // the normal, 4 for the flags, 24 for each texture set and 12 for these words.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
  }
  // Without the count, the file stops right after the last polygon.
  if (!mesh.withSpecialCount) return out;
  Put32(out, uint32_t(mesh.specials.size()));
  for (const XTestMeshSpecial& special : mesh.specials) {
    // The buffer starts zeroed, so short names are NUL-padded. A name of 32 or more characters
    // fills every byte.
    uint8_t name[32] = {};
    std::memcpy(name, special.name.data(), std::min<size_t>(special.name.size(), sizeof name));
    out.insert(out.end(), name, name + sizeof name);
    for (float c : special.position) PutFloat(out, c);
  }
  return out;
}

XTestMesh XTestTetrahedron() {
  XTestMesh mesh;
  // Base A, B, C on z = 0 and apex D; faces wound so that their normals,
  // (V2 - V1) x (V3 - V2), point outwards.
  mesh.points = {{-2.0f, -2.0f, 0.0f}, {6.0f, -2.0f, 0.0f}, {2.0f, 6.0f, 0.0f}, {2.0f, 1.0f, 6.0f}};
  // Base face {0, 2, 1}: (C - A) x (B - C) = (4, 8, 0) x (4, -8, 0) = (0, 0, -64), which points
  // down, away from the apex.
  const std::array<std::array<int32_t, 3>, 4> faces = {{{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}};
  for (const auto& face : faces) {
    XTestMeshPolygon polygon;
    polygon.points = face;
    // Corners (0,0), (7,0) and (0,7) of the 8 x 8 texture.
    polygon.texture1 = {0, 0, 7, 0, 0, 7};
    polygon.texture2 = {7, 7, 0, 7, 7, 0};
    mesh.polygons.push_back(polygon);
  }
  mesh.specials = {{"Spotlight", {2.0f, 6.0f, 2.0f}},
                   {"NoSuchPoint", {5.0f, 7.0f, 9.0f}},
                   {"headlightleft", {-2.0f, 4.0f, 1.0f}}};
  return mesh;
}

std::vector<uint8_t> XTestTetrahedronTexture() {
  std::vector<XTestRgb> table(256);
  for (int i = 0; i < 256; ++i)
    table[size_t(i)] = {uint8_t(i), uint8_t(std::min(255, 2 * i)), uint8_t(255 - i)};
  std::vector<uint8_t> indices(64);
  for (int i = 0; i < 64; ++i) indices[size_t(i)] = uint8_t(1 + i);
  indices[63] = 255;
  return XTestBmpIndexed(8, 8, 8, table, indices);
}

XTestMesh XTestPrism(int32_t sides) {
  XTestMesh mesh;
  const float pi = 3.14159265f;
  // The ring at z = 0 takes indices 0..sides-1 and the ring at z = 4 takes sides..2*sides-1. With
  // 6 sides, bottom is 12 and top is 13.
  for (int32_t level = 0; level < 2; ++level)
    for (int32_t i = 0; i < sides; ++i) {
      const float a = 2.0f * pi * float(i) / float(sides);
      mesh.points.push_back({2.0f * std::cos(a), 4.0f * std::sin(a), level ? 4.0f : 0.0f});
    }
  const int32_t bottom = 2 * sides, top = 2 * sides + 1;
  mesh.points.push_back({0.0f, 0.0f, 0.0f});
  mesh.points.push_back({0.0f, 0.0f, 4.0f});
  auto add = [&](int32_t a, int32_t b, int32_t c, std::array<int32_t, 6> uv) {
    XTestMeshPolygon polygon;
    polygon.points = {a, b, c};
    polygon.texture1 = uv;
    polygon.texture2 = uv;
    mesh.polygons.push_back(polygon);
  };
  for (int32_t i = 0; i < sides; ++i) {
    // Wraps around so the last side closes onto point 0.
    const int32_t j = (i + 1) % sides;
    // Side quad as two triangles, then the top and bottom fans.
    add(i, j, sides + j, {0, 7, 7, 7, 7, 0});
    add(i, sides + j, sides + i, {0, 7, 7, 0, 0, 0});
    add(top, sides + i, sides + j, {3, 3, 0, 7, 7, 7});
    add(bottom, j, i, {3, 3, 0, 0, 7, 0});
  }
  return mesh;
}

bool XTestWriteMesh(const std::string& root, const std::string& model, const XTestMesh& mesh,
                    const std::string& texture, const std::vector<uint8_t>& textureFile) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overload reports failure here instead of throwing.
  fs::create_directories(fs::path(root) / "Vehicles" / model, error);
  if (error) return false;
  // The mesh file sits beside the model's folder, not inside it.
  if (!XTestWriteFile((fs::path(root) / "Vehicles" / (model + ".zqv")).string(), XTestMeshFile(mesh)))
    return false;
  if (texture.empty()) return true;
  return XTestWriteFile((fs::path(root) / "Vehicles" / model / (texture + ".bmp")).string(), textureFile);
}

}  // namespace zarbo
