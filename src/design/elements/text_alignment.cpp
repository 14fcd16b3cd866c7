/*
 * Stored names of the three text alignments, in TextAlignment's order.
 */
#include "text_alignment.h"

namespace design {

const char* const kAlignmentNames[3] = {"taLeftJustify", "taRightJustify", "taCenter"};

}  // namespace design
