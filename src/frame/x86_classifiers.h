#pragma once

#include "window_masks.h"

// The x86-64 classifiers of a tool's classes. Each tool defines them for its
// own classes, in files compiled for that instruction set, by including
// sse2_classifier.h or avx2_classifier.h.

#if defined(__x86_64__)
template <class Classes>
void classifyBytesSse2(const char* data, std::size_t size, WindowMasks<Classes>* windows);
template <class Classes>
void classifyBytesAvx2(const char* data, std::size_t size, WindowMasks<Classes>* windows);
#endif
