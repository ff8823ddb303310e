// Stand-in for the lock operations of the lockable objects (buildings and
// cars) until those are built: each call the lock commands make is recorded.
#pragma once

#include <cstdint>
#include <vector>

namespace zarbo {

class PolygonalObject;

enum LockOperation : int32_t {
  LockOperation_EnableAll = 0,    // on, modes
  LockOperation_EnableStage = 1,  // on, stage, modes
  LockOperation_Enable = 2,       // on, lock number, modes
  LockOperation_RemoveAll = 3,    // modes
  LockOperation_RemoveStage = 4,  // stage, modes
  LockOperation_Remove = 5,       // lock number, modes
};

struct LockOperationCall {
  PolygonalObject* target = nullptr;
  int32_t operation = 0;
  int32_t on = 0;        // enable operations only
  int32_t selector = 0;  // the stage or lock number, where the operation has one
  int32_t modes = 0;     // bit 0 lock mode 0, bit 1 lock mode 1
};

void ApplyLockOperation(const LockOperationCall& call);
// The calls so far (the last 1024).
std::vector<LockOperationCall>& XLockOperationCalls();

}  // namespace zarbo
