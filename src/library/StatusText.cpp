// The fixed texts of the library: its version and the words of each status.
#include "korvo.h"

#define KORVO_TEXT(x) #x
// The extra step expands the argument before # quotes it: with a major version of 2, KORVO_TEXT
// alone would give "KORVO_VERSION_MAJOR", this gives "2".
#define KORVO_NUMBER(x) KORVO_TEXT(x)

extern "C" {

const char* korvo_version_string(void) {
    // Adjacent literals join at compile time, so the caller gets static storage and frees nothing.
    return "korvo " KORVO_NUMBER(KORVO_VERSION_MAJOR) "." KORVO_NUMBER(KORVO_VERSION_MINOR) "." KORVO_NUMBER(
        KORVO_VERSION_PATCH);
}

const char* korvo_status_string(korvo_status status) {
    switch (status) {
    case KORVO_OK:
        return "ok";
    case KORVO_END:
        return "no further entry";
    case KORVO_ERROR_ARGUMENT:
        return "bad argument or call out of order";
    case KORVO_ERROR_IO:
        return "input or output failed";
    case KORVO_ERROR_NOT_ARCHIVE:
        return "not a korvo archive";
    case KORVO_ERROR_DAMAGED:
        return "archive is damaged";
    case KORVO_ERROR_TRUNCATED:
        return "archive is truncated";
    case KORVO_ERROR_EXISTS:
        return "file exists";
    case KORVO_ERROR_NAME:
        return "name cannot be stored";
    case KORVO_ERROR_MEMORY:
        return "out of memory";
    }
    // Reached by a number that matches no case, so the result is never null.
    return "unknown status";
}

}  // extern "C"
