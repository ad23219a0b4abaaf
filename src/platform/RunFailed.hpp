// RunFailed: thrown when the run cannot go on, after what stopped it has been
// reported. Whoever runs korvo catches it and ends with a failure; files the
// run was writing are removed on the way out.
#pragma once

namespace korvo {

struct RunFailed {};

}  // namespace korvo
