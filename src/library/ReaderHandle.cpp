// The korvo_reader_* functions of korvo.h: each checks its arguments, then
// hands the call to the handle's ArchiveReader, which keeps every failure a
// status and its words the handle's error text.
#include <memory>
#include <string>

#include "korvo.h"
#include "library/ArchiveReader.hpp"
#include "library/HandleGuard.hpp"

struct korvo_reader {
    korvo::ArchiveReader reader;
};

namespace {

// Creates a reader, opens it with `open` and gives it to `*r` when that
// succeeds (else `*r` stays null and the reader is gone).
template <class Open>
korvo_status openReader(korvo_reader** r, Open&& open) {
    return korvo::guardedCreation([&] {
        auto handle = std::make_unique<korvo_reader>();
        const korvo_status status = open(handle->reader);
        if (status == KORVO_OK) *r = handle.release();
        return status;
    });
}

}  // namespace

extern "C" {

korvo_status korvo_reader_open(korvo_reader** r, const char* archive_path) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    *r = nullptr;
    if (!archive_path) return KORVO_ERROR_ARGUMENT;
    return openReader(r, [&](korvo::ArchiveReader& reader) { return reader.open(archive_path); });
}

korvo_status korvo_reader_open_memory(korvo_reader** r, const void* data, size_t size) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    *r = nullptr;
    if (!data && size > 0) return KORVO_ERROR_ARGUMENT;
    return openReader(r, [&](korvo::ArchiveReader& reader) { return reader.openMemory(data, size); });
}

int korvo_reader_has_hashes(const korvo_reader* r) { return r && r->reader.hasHashes() ? 1 : 0; }

size_t korvo_reader_count(const korvo_reader* r) { return r ? r->reader.count() : 0; }

korvo_status korvo_reader_entry(const korvo_reader* r, size_t i, const char** name, int64_t* size) {
    const korvo::EntryLine* entry = r ? r->reader.entry(i) : nullptr;
    if (!entry) return KORVO_ERROR_ARGUMENT;
    if (name) *name = entry->name.c_str();
    if (size) *size = entry->size;
    return KORVO_OK;
}

korvo_status korvo_reader_entry_info(const korvo_reader* r, size_t i, korvo_entry_info* info) {
    if (!r || !info) return KORVO_ERROR_ARGUMENT;
    return r->reader.entryInfo(i, *info);
}

korvo_status korvo_reader_next(korvo_reader* r, const char** name, int64_t* size) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    const korvo::EntryLine* entry = nullptr;
    const korvo_status status = r->reader.next(entry);
    if (status == KORVO_OK || status == KORVO_END) {
        if (name) *name = entry ? entry->name.c_str() : nullptr;
        if (size) *size = entry ? entry->size : 0;
    }
    return status;
}

korvo_status korvo_reader_read(korvo_reader* r, void* buffer, size_t capacity, size_t* got) {
    if (!r || !buffer || !got) return KORVO_ERROR_ARGUMENT;
    return r->reader.read(buffer, capacity, *got);
}

korvo_status korvo_reader_extract_all(korvo_reader* r, const char* directory) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    return korvo::guardedCreation([&] { return r->reader.extractAll(directory ? directory : ""); });
}

const char* korvo_reader_error(const korvo_reader* r) { return r ? r->reader.error().c_str() : ""; }

korvo_status korvo_reader_set_progress(korvo_reader* r, korvo_progress_fn progress, void* context) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    r->reader.setProgress(progress, context);
    return KORVO_OK;
}

korvo_status korvo_reader_set_notice(korvo_reader* r, korvo_notice_fn notice, void* context) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    r->reader.setNotice(notice, context);
    return KORVO_OK;
}

korvo_status korvo_reader_set_dictionary_directory(korvo_reader* r, const char* directory) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    return korvo::guardedCreation([&] { return r->reader.setDictionaryDirectory(directory ? directory : ""); });
}

void korvo_reader_free(korvo_reader* r) { delete r; }

}  // extern "C"
