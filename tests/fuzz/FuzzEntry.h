#pragma once
// Each fuzz target's entry. Built for libFuzzer it is LLVMFuzzerTestOneInput; built into the
// normal tests it takes the target's own name, so that every kept input is played there too.

#include <cstddef>
#include <cstdint>

#ifndef SPA_FUZZ_ENTRY
#define SPA_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size);
