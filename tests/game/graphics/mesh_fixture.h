// A 16-bit 800 x 600 headless screen, a content folder and a renderer of the
// test's own, initialised on the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/graphics/mesh_renderer.h"
#include "platform/service.h"
#include "content/mesh_file.h"
#include "support/screen_scope.h"
#include "support/temp_dir.h"

namespace zarbo {

class MeshFixture : public ::testing::Test {
 protected:
  explicit MeshFixture(int32_t width = 800, int32_t height = 600) : mScreen(16, width, height) {}

  void SetUp() override { ASSERT_EQ(mRenderer->mInit(mScreen.mScreen), 1); }

  // Writes the tetrahedron with its texture as "Vehicles/Tetra.zqv" and
  // "Vehicles/Tetra/Red.bmp".
  void mWriteTetrahedron() {
    ASSERT_TRUE(XTestWriteMesh(mDir.mPath().string(), "Tetra", XTestTetrahedron(), "Red", XTestTetrahedronTexture()));
  }
  void mWrite(const std::string& model, const XTestMesh& mesh) {
    ASSERT_TRUE(XTestWriteMesh(mDir.mPath().string(), model, mesh, "Red", XTestTetrahedronTexture()));
  }

  ScreenScope mScreen;
  TempDir mDir;
  ContentRootScope mRoot{mDir.mPath().string()};
  std::unique_ptr<MeshRenderer> mRenderer = std::make_unique<MeshRenderer>();
  XServiceScope<MeshRenderer> mInstalled{mRenderer.get()};
  MeshStore& mStore = mRenderer->moStore;
};

}  // namespace zarbo
