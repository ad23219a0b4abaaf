// ExitRequest: thrown to end the program with an exit code after its message
// has been printed; main() catches it, cleans up and returns the code.
#pragma once

namespace korvo {

struct ExitRequest {
    int code;
};

}  // namespace korvo
