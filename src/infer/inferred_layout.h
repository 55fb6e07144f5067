// A layout inferred from what sample records show: a field wherever columns that are not blank
// in every record run together, split where every record changes from digits to letters or
// back; typed as the narrowest type every record reads as, where digits that some record pads
// with zeros stay text, keeping the zeros.
//
// What it cannot see: two fields that touch, with no column blank in every record between
// them, and that meet in a kind of character they share (digits against digits, letters
// against letters, or a mix of kinds on either side in some record): they come out as one.
#pragma once

#include <vector>

#include "infer/sample_facts.h"
#include "layout/layout.h"

namespace zel::layout {

// The fields, named field_1, field_2, ... from the left; none where every column is blank.
std::vector<Field> inferred_fields(const SampleFacts& facts);

}  // namespace zel::layout
