// Writers of ".zqv" vehicle mesh files and their textures, for tests, fuzz
// seeds and the content tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarbo {

struct XTestMeshPolygon {
  std::array<int32_t, 3> points{};
  uint32_t flags = 0x10;             // drawn when facing the viewer
  std::array<int32_t, 6> texture1{}; // (u, v) of V1, V2, V3
  std::array<int32_t, 6> texture2{};
  std::array<float, 3> normal{};     // as stored; the reader computes its own
};

struct XTestMeshSpecial {
  std::string name;       // written into 32 bytes: longer names are cut, 32 leave no NUL
  std::array<float, 3> position{};  // written for every name, known or not
};

struct XTestMesh {
  std::vector<std::array<float, 3>> points;  // file units
  std::vector<XTestMeshPolygon> polygons;
  std::vector<XTestMeshSpecial> specials;
  bool withSpecialCount = true;  // false: the file ends after the polygons
};

// The file's bytes.
std::vector<uint8_t> XTestMeshFile(const XTestMesh& mesh);

// A textured tetrahedron spanning x from -2 to 6 file units, every face drawn
// when facing the viewer with texture set 1 (set 2 mirrors it), with a
// "Spotlight", an unknown point and a "HeadlightLeft".
XTestMesh XTestTetrahedron();
// Its 8 x 8 texture: an 8-bit BMP whose texel (x, y) is 1 + x + 8y, except
// texel (7, 7), which is the transparent index 255; colour i is (i, 2i, 255 - i)
// (components cut to 0..255).
std::vector<uint8_t> XTestTetrahedronTexture();

// A closed, textured prism of `sides` sides (4 x sides triangles): an
// elliptical car-sized body for benchmarks and seeds.
XTestMesh XTestPrism(int32_t sides);

// Writes "Vehicles/<model>.zqv" and, when texture is given,
// "Vehicles/<model>/<texture>.bmp" under root. True when written.
bool XTestWriteMesh(const std::string& root, const std::string& model, const XTestMesh& mesh,
                    const std::string& texture, const std::vector<uint8_t>& textureFile);

}  // namespace zarbo
