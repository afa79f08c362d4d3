#pragma once

// The vector classifier, written once for every vector width. Only
// window_classes_sse2.cpp and window_classes_avx2.cpp include it, the second
// compiled for AVX2: everything here has internal linkage and uses compiler
// built-ins only, never an inline function of a library header, so that no
// code built for AVX2 can be linked in where SSE2 code is meant.
//
// A `Vector` names a GCC vector type of signed bytes (`Bytes`) and `signs`,
// the mask of the bytes' sign bits.

#include "window_classes.h"

// Internal linkage on purpose, for the reason above.
namespace {  // NOLINT(cert-dcl59-cpp)

template <class Vector>
struct VectorClassify {
    using Bytes = typename Vector::Bytes;
    static constexpr std::size_t width = sizeof(Bytes);
    static constexpr std::size_t windowSize = 64;

    static Bytes load(const char* bytes) {
        Bytes v;
        __builtin_memcpy(&v, bytes, sizeof v);
        return v;
    }

    // Compared as signed bytes, those of 0x80 or more are negative and fall
    // in no range; setting bit 0x20 maps A-Z onto a-z and no other byte.
    static WindowClasses classesOf(Bytes v) {
        auto folded = v | 0x20;
        return {
            Vector::signs(v == '\n'),
            Vector::signs((v == ' ') | ((v >= '\t') & (v <= '\r'))),
            Vector::signs(v == ':'),
            Vector::signs((v >= 'a') & (v <= 'z')),
            Vector::signs(((folded >= 'a') & (folded <= 'z')) | ((v >= '0') & (v <= '9')) |
                          (v == '_')),
            Vector::signs(v),
        };
    }

    static WindowClasses shifted(const WindowClasses& c, std::size_t down, std::size_t up) {
        return {c.feed >> down << up,  c.space >> down << up, c.colon >> down << up,
                c.lower >> down << up, c.word >> down << up,  c.high >> down << up};
    }

    static void add(WindowClasses& into, const WindowClasses& piece) {
        into.feed |= piece.feed;
        into.space |= piece.space;
        into.colon |= piece.colon;
        into.lower |= piece.lower;
        into.word |= piece.word;
        into.high |= piece.high;
    }

    // 64 bytes, all to be read.
    static WindowClasses full(const char* bytes) {
        WindowClasses classes = classesOf(load(bytes));
        for (std::size_t at = width; at < windowSize; at += width)
            add(classes, shifted(classesOf(load(bytes + at)), 0, at));
        return classes;
    }

    // Fewer than 64 bytes in all: whole vectors from the start, then the last
    // vector's worth of bytes shifted into place; fewer bytes than one vector
    // are copied.
    static WindowClasses few(const char* bytes, std::size_t size) {
        if (size < width) {
            char copy[width] = {};
            __builtin_memcpy(copy, bytes, size);
            return classesOf(load(copy));
        }
        WindowClasses classes;
        std::size_t at = 0;
        for (; at + width <= size; at += width)
            add(classes, shifted(classesOf(load(bytes + at)), 0, at));
        if (at < size)
            add(classes, shifted(classesOf(load(bytes + size - width)), width - (size - at), at));
        return classes;
    }

    // The last window of more than 64 bytes is the last 64 loaded whole and
    // shifted down.
    static void classify(const char* data, std::size_t size, WindowClasses* windows) {
        std::size_t base = 0;
        for (; base + windowSize <= size; base += windowSize)
            *windows++ = full(data + base);
        if (base < size)
            *windows++ = size >= windowSize
                             ? shifted(full(data + size - windowSize), base + windowSize - size, 0)
                             : few(data, size);
        *windows = WindowClasses{};
    }
};

}  // namespace
