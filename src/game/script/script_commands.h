// The root object's handlers of the script commands, and the helpers the
// kinds' own handlers share with them. Each command code 1..108 has a start
// and a process handler at the root, except that 0 and 22 have neither and 71
// has no process handler.
#pragma once

#include <cstdint>

namespace zarbo {

class Object;

constexpr int32_t ScriptCommand_Last = 108;

// Runs the root handler of the code on the object; nothing for codes
// without one.
void ScriptRootStart(Object& object, int32_t code);
void ScriptRootProcess(Object& object, int32_t code);
bool ScriptRootHasStart(int32_t code);
bool ScriptRootHasProcess(int32_t code);

// Operand byte n of the object's current command.
int32_t ScriptOperand(const Object& object, int32_t n);
// Two operand bytes from n as one value, low byte first or high byte first.
int32_t ScriptOperandLow16(const Object& object, int32_t n);
int32_t ScriptOperandHigh16(const Object& object, int32_t n);
// The object named by the handle in operands n and n + 1: null when the
// handle is free or names no object.
Object* ScriptOperandTarget(const Object& object, int32_t n);
// The command is done: the script moves on to the next one.
void ScriptComplete(Object& object);
// The script goes on at instruction i of the current frame.
void ScriptJump(Object& object, int32_t i);
// Turns the object to a direction 0..7 (facing and its bit); any other value
// leaves it as it is and gives false.
bool ScriptFaceDirection(Object& object, int32_t direction);

}  // namespace zarbo
