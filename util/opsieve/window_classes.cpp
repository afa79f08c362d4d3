/*
 * Sorts bytes into classes one at a time, and picks the classifier to use at run time. The plain
 * version builds each window by shifting the one-bit classes of a byte to its place and joining
 * them.
 */
#include "window_classes.h"

namespace {

// The classes of one byte, in bit 0 of each mask.
WindowClasses classesOf(unsigned char byte) {
    const bool lower = byte >= 'a' && byte <= 'z';
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool digit = byte >= '0' && byte <= '9';
    // Without names, the values must keep the order of the fields in WindowClasses. Classes
    // overlap: a line feed is also space, and 'g' is both lower and word.
    return {
        std::uint64_t(byte == '\n'),
        std::uint64_t(byte == ' ' || (byte >= '\t' && byte <= '\r')),
        std::uint64_t(byte == ':'),
        std::uint64_t(lower),
        std::uint64_t(lower || upper || digit || byte == '_'),
        std::uint64_t(byte >= 0x80),
    };
}

}  // namespace

void classifyBytesPlain(const char* data, std::size_t size, WindowClasses* windows) {
    // For 70 bytes, windows[0] is full, windows[1] has bits 0 to 5 in use and windows[2] is
    // cleared.
    for (std::size_t base = 0; base < size; base += 64) {
        WindowClasses classes;
        for (std::size_t i = 0; i < 64 && base + i < size; ++i) {
            const WindowClasses byte = classesOf(static_cast<unsigned char>(data[base + i]));
            classes.feed |= byte.feed << i;
            classes.space |= byte.space << i;
            classes.colon |= byte.colon << i;
            classes.lower |= byte.lower << i;
            classes.word |= byte.word << i;
            classes.high |= byte.high << i;
        }
        *windows++ = classes;
    }
    *windows = WindowClasses{};
}

bool processorHasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

ClassifyBytes fastestClassifier() {
#if defined(__x86_64__)
    // The check must come first: AVX2 code stops with an illegal instruction on a processor
    // without it.
    return processorHasAvx2() ? classifyBytesAvx2 : classifyBytesSse2;
#else
    return classifyBytesPlain;
#endif
}
