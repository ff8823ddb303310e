/*
 * Appends each lock operation call to a function-local vector, dropping the oldest call once 1024
 * are held.
 */
#include "game/script/lock_operations_stand_in.h"

namespace zarbo {

std::vector<LockOperationCall>& XLockOperationCalls() {
  static std::vector<LockOperationCall> calls;
  return calls;
}

void ApplyLockOperation(const LockOperationCall& call) {
  std::vector<LockOperationCall>& calls = XLockOperationCalls();
  if (calls.size() >= 1024) calls.erase(calls.begin());
  calls.push_back(call);
}

}  // namespace zarbo
