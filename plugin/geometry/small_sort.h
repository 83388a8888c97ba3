// A stable insertion sort for the kernel's few short fixed-size arrays: std::stable_sort may
// allocate a buffer, which the allocation-free searches must not do, and an insertion sort
// stays in bounds even when a comparison involves NaN.
#pragma once

#include <utility>

namespace geometry {

template <typename Iterator, typename Less>
void StableInsertionSort(Iterator first, Iterator last, Less less) {
    if (first == last) return;
    for (Iterator current = first + 1; current != last; ++current) {
        auto value = std::move(*current);
        Iterator hole = current;
        while (hole != first && less(value, *(hole - 1))) {
            *hole = std::move(*(hole - 1));
            --hole;
        }
        *hole = std::move(value);
    }
}

}  // namespace geometry
