// HandleGuard: the wall between the C interface and the C++ beneath it.
// Every C function runs its work inside `guarded`, so that nothing is thrown
// across the boundary: a failure the archive layer reported and ended with
// RunFailed keeps the status its report recorded; memory that could not be
// had becomes KORVO_ERROR_MEMORY with the program's words for it; anything
// else thrown becomes KORVO_ERROR_IO with its text. A call that does work
// marks its handle busy (CallInProgress), so that the handle's callbacks
// cannot re-enter it.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "korvo.h"
#include "library/LibraryReporter.hpp"
#include "library/MessageText.hpp"
#include "model/ModelArray.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

// Runs `work` (a callable returning korvo_status) as one call of the handle
// whose reporter is `report`: the call's failures are recorded there, and
// the first one's status is returned when `work` ends otherwise than with a
// status (`level`: the level of the handle, for the out-of-memory message;
// -1 when none). A status `work` returns is recorded too when it is a
// failure the reporter has not seen.
template <class Work>
korvo_status guarded(LibraryReporter& report, int level, Work&& work) noexcept {
    report.beginCall();
    korvo_status status = KORVO_ERROR_IO;
    std::string text;
    try {
        status = work();
        if (report.failed()) return report.status();
        if (status == KORVO_OK || status == KORVO_END) return status;
        text = korvo_status_string(status);
    } catch (const RunFailed&) {
        status = KORVO_ERROR_IO;
    } catch (const OutOfMemory&) {
        status = KORVO_ERROR_MEMORY;
    } catch (const std::bad_alloc&) {
        status = KORVO_ERROR_MEMORY;
    } catch (const std::exception& e) {
        status = KORVO_ERROR_IO;
        try {
            text = e.what();
        } catch (...) {
        }
    } catch (...) {
        status = KORVO_ERROR_IO;
    }
    try {
        if (status == KORVO_ERROR_MEMORY) text = message::outOfMemory(level);
        else if (text.empty()) text = korvo_status_string(status);
        return report.fail(status, text);
    } catch (...) {
        return report.failed() ? report.status() : status;
    }
}

// Marks a call of a handle as running for its lifetime: a call its
// callbacks make on the same handle meanwhile is refused (see busy()).
class CallInProgress {
public:
    explicit CallInProgress(bool& running) : running_(running) { running_ = true; }
    ~CallInProgress() { running_ = false; }
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;

private:
    bool& running_;
};

// The status of a call made on a handle from within one of its own
// callbacks: refused, and nothing of the call under way is touched (not its
// status, not the error text).
inline korvo_status busy() { return KORVO_ERROR_ARGUMENT; }

// For work with no handle yet (creating one): KORVO_ERROR_MEMORY when memory
// could not be had, KORVO_ERROR_IO for anything else thrown.
template <class Work>
korvo_status guardedCreation(Work&& work) noexcept {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return KORVO_ERROR_MEMORY;
    } catch (const OutOfMemory&) {
        return KORVO_ERROR_MEMORY;
    } catch (...) {
        return KORVO_ERROR_IO;
    }
}

}  // namespace korvo
