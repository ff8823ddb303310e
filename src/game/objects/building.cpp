#include "game/objects/building.h"

#include <algorithm>

namespace zarbo {

int32_t Building::mIsShop() {
  switch (subtype) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 27:
    case 30:
    case 47:
      return 1;
    default:
      return 0;
  }
}

Object* Building::mGetCurrentRecruit() {
  if (miCurrentRecruit < 1 || miCurrentRecruit > miRecruitCount ||
      miCurrentRecruit > static_cast<int32_t>(recruits.size()))
    return nullptr;
  return recruits[static_cast<std::size_t>(miCurrentRecruit - 1)];
}

void Building::mSelectRecruit(int32_t n) {
  miCurrentRecruit = miRecruitCount <= 0 ? 0 : std::clamp(n, 1, miRecruitCount);
}

Object* Building::mFirstRecruit() {
  if (miRecruitCount <= 0) return nullptr;
  miCurrentRecruit = 1;
  return mGetCurrentRecruit();
}

Object* Building::mNextRecruit() {
  if (mHasNextRecruit()) ++miCurrentRecruit;
  return mGetCurrentRecruit();
}

Object* Building::mPreviousRecruit() {
  if (mHasPreviousRecruit()) --miCurrentRecruit;
  return mGetCurrentRecruit();
}

}  // namespace zarbo
