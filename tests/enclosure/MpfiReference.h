// The reference the enclosures are measured against: MPFI at 256 bits, its bounds rounded
// outward to doubles, so that they are the exact range rounded outward. Linux only (MPFI is
// not built for MinGW); the Windows build checks itself against the table made from it.
#pragma once

#include <string>
#include <vector>

#include "Enclosures.h"

namespace enclosure {

// The exact range of the function over [a_low, a_high] (and [b_low, b_high] for a function of
// two arguments), rounded outward to doubles.
void Reference(const std::string& function, double a_low, double a_high, double& low, double& high,
               double b_low = 0.0, double b_high = 0.0);

// The arguments of the committed table, for every function: hard points (near the ends of
// the domain, near poles and multiples of pi/2, huge and tiny) and pseudo-random points and
// intervals over every magnitude, the same on every run.
std::vector<TRow> TableArguments();

// The table's text: one line per row, the bits of each number, then the argument readably.
std::string TableText(const std::vector<TRow>& rows);

}  // namespace enclosure
