// TextTransform: construction of the process-wide text transform object.
#include "textfilter/TextTransform.hpp"

namespace korvo {

bool abortText = false;
bool textDecodeFailed = false;

TextTransform::TextTransform() {
    for (int i = 0; i < LINE_CONTEXTS; ++i) spaceCounts[i] = breakCounts[i] = 1;
}

TextTransform& textTransform() {
    static TextTransform transform;
    return transform;
}

}  // namespace korvo
