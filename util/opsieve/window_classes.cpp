#include "window_classes.h"

void classifyBytesPlain(const char* data, std::size_t size, WindowClasses* windows) {
    for (std::size_t base = 0; base < size; base += 64) {
        WindowClasses classes;
        for (std::size_t i = 0; i < 64 && base + i < size; ++i) {
            auto byte = static_cast<unsigned char>(data[base + i]);
            std::uint64_t bit = std::uint64_t(1) << i;
            bool lower = byte >= 'a' && byte <= 'z';
            bool upper = byte >= 'A' && byte <= 'Z';
            bool digit = byte >= '0' && byte <= '9';
            if (byte == '\n')
                classes.feed |= bit;
            if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
                classes.space |= bit;
            if (byte == ':')
                classes.colon |= bit;
            if (lower)
                classes.lower |= bit;
            if (lower || upper || digit || byte == '_')
                classes.word |= bit;
            if (byte >= 0x80)
                classes.high |= bit;
        }
        *windows++ = classes;
    }
    *windows = WindowClasses{};
}

bool processorHasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

ClassifyBytes fastestClassifier() {
#if defined(__x86_64__)
    return processorHasAvx2() ? classifyBytesAvx2 : classifyBytesSse2;
#else
    return classifyBytesPlain;
#endif
}
