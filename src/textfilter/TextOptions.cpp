// TextOptions: the mode 3 preset of the option word.
#include "textfilter/TextOptions.hpp"

#include "textfilter/TextTransform.hpp"

namespace korvo {

void applyModePreset() {
    TextTransform& t = textTransform();
    t.textOptions = MODE3_OPTIONS;
    t.shorterWordBase = 4;
}

}  // namespace korvo
