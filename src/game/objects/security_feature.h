// The security feature table: one row per kind of security a lock can stand
// for, named like the GlobalLocks, with the icon the robbery panel shows and
// the index the lock script commands select by.
#pragma once

#include <cstdint>

namespace zarbo {

struct SecurityFeature {
  const char* name = nullptr;  // null: the row is not found by name
  int32_t icon = 0;
  int32_t index = 0;
};

constexpr int32_t SecurityFeature_Amount = 38;
// The icon of a lock whose feature has no row.
constexpr int32_t SecurityFeature_DefaultIcon = 70;

// Every row, in table order.
const SecurityFeature* SecurityFeatureRows();
// The first row whose name equals name ignoring case (looking at no more than
// maxLength characters of name); null for a null name or no match.
const SecurityFeature* FindSecurityFeature(const char* name, int32_t maxLength);

}  // namespace zarbo
