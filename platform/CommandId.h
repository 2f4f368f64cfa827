#pragma once
#include <cstdint>

namespace xoq {
// A menu, toolbar or accelerator command number (the 16-bit ids of the command table).
using CommandId = uint16_t;
}
