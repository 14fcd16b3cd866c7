// The horizontal alignment of text elements and its stored names, which
// single-line and multi-line text share.
#pragma once

namespace design {

enum class TextAlignment { LeftJustify, RightJustify, Center };  // taLeftJustify, taRightJustify, taCenter

extern const char* const kAlignmentNames[3];

}  // namespace design
