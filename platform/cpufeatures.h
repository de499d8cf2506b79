// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the processor the program runs on offers beyond the baseline it was
// built for, asked once: code with a faster way on some processors keeps a
// portable one beside it and picks between them here.
namespace quorvel::platform {

/// True when the processor has BMI2's PEXT (gather the bits a mask selects
/// into the low bits) and runs it as one quick instruction: not on x86-64
/// processors without BMI2, nor on AMD's Zen 1 and Zen 2 (and Hygon's), which
/// run it as microcode tens of times slower than the shifts it replaces;
/// never on other architectures.
bool fastBitExtract();

/// True when the processor counts a word's set bits in one instruction
/// (POPCNT) that the program is not built to assume: on x86-64 processors
/// that have it; never on other architectures.
bool hasPopCount();

} // namespace quorvel::platform
