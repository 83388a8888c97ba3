// The accuracy mode: IntersectCurves against the brute-force reference, per category.
#pragma once

#include "corpus.h"

#include <cstddef>
#include <string>

namespace cwbench {

struct AccuracyOptions {
    // "all" or one category.
    std::string category = "all";
    // Also print one row per category and subkind.
    bool bySubkind = false;
    // Print up to this many missed and extra crossings per category.
    std::size_t listLimit = 0;
};

int RunAccuracy(const Corpus& corpus, const AccuracyOptions& options);

}  // namespace cwbench
