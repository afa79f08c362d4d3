#pragma once

// The classifiers the listing fuzz targets give opsieve's block scan.

#include "listing_lines.h"
#include "plain_classifier.h"

#include <vector>

// The masks made byte by byte, by the vector classifier, and none (the plain
// rules on every line); on x86-64 also SSE2 where AVX2 is chosen.
inline std::vector<Classifier<ListingClasses>> listingClassifiers() {
    std::vector<Classifier<ListingClasses>> classifiers = {
        classifyBytesPlain<ListingClasses>, vectorClassifier<ListingClasses>(), nullptr};
#if defined(__x86_64__)
    classifiers.push_back(classifyBytesSse2<ListingClasses>);
#endif
    return classifiers;
}
