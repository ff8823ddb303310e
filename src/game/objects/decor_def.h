// The decor definitions, by decor subtype 0..106: how a subtype is drawn,
// whether it explodes when destroyed, whether a dragged item can be dropped on
// it, its hit points and starting command, and its sprite page, action and
// facing or its mesh.
#pragma once

#include <cstdint>

namespace zarbo {

constexpr int32_t DecorDef_Amount = 107;

enum DecorRender : int32_t {
  DecorRender_None = 0,
  DecorRender_Sprite = 1,
  DecorRender_Mesh = 2,
};

struct DecorDef {
  DecorDef() = default;
  DecorDef(int32_t render, int32_t explodes, int32_t itemTarget, int32_t hitPoints, int32_t command,
           int32_t page, int32_t action, int32_t facing, const char* model, const char* texture)
      : miRender(render),
        miExplodes(explodes),
        miItemTarget(itemTarget),
        miHitPoints(hitPoints),
        miCommand(command),
        miPage(page),
        miAction(action),
        miFacing(facing),
        mpcModel(model),
        mpcTexture(texture) {}

  int32_t miRender = 0;
  int32_t miExplodes = 0;
  int32_t miItemTarget = 0;
  int32_t miHitPoints = 10;  // 999: indestructible
  int32_t miCommand = 120;
  int32_t miPage = 0;
  int32_t miAction = 0;  // the low byte is the animation
  int32_t miFacing = 0;  // the low byte picks the ground variant
  const char* mpcModel = nullptr;
  const char* mpcTexture = nullptr;
};

// The row of a decor subtype 0..106; any other subtype gets row 0, with a trace.
const DecorDef& GetDecorDef(int32_t subtype);

}  // namespace zarbo
