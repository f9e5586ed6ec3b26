#pragma once
// First-order compensation of a loaded file.
#include <cstdint>

#include "core/FileRecord.h"

namespace qv {

// Rebuilds record.WorkingData from record.PristineData: a copy of events
// 1..EventCount of parameters 1..ParameterCount, and, when CompensationOn is
// set, WorkingData(e, j) -= CompensationMatrix(i, j) * PristineData(e, i) for
// every pair (i, j), i and j in 1..ParameterCount, taken in order of i and
// rounded to a 32-bit float after each subtraction the way the reader makes
// values finite (FiniteFloat): beyond the float range the largest float of
// its sign, so no working value is ever infinite. Every share comes from the
// uncompensated values; no matrix is inverted. Elements with index 0 are
// left as they are. A WorkingData that does not have the shape of
// PristineData is first resized to it; indices beyond the matrices are not
// read.
void ApplyCompensation(FileRecord& record);

// How many times ApplyCompensation has rebuilt a file's working data in
// this process: each call is a pass over the file's events, so a test can
// tell that one file opened is compensated once.
uint64_t CompensationPassCount();

}  // namespace qv
