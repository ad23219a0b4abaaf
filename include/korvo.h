/*
 * korvo.h: the korvo archiver as a library.
 *
 * A korvo archive holds regular files under stored names, compressed by
 * context mixing at a level from 0 (stored) to 9. New archives end with an
 * integrity record: a hash of every entry, of the header and of the whole
 * archive, and each entry's mode and modification time, so that damage is
 * found instead of passing as success.
 *
 * Handles. A korvo_writer makes one archive, at a path or in memory; a
 * korvo_reader reads one, from a path or from memory. A handle is used by one
 * thread at a time; different handles may be used at the same time from
 * different threads (two writers given the same inputs write the same bytes
 * as either alone). The library never prints, never exits, never installs a
 * signal handler and never changes the working directory: every outcome is
 * a korvo_status, and the message the korvo program would print for the last
 * failure is korvo_writer_error / korvo_reader_error.
 *
 * Every call checks its arguments: a null handle or pointer, a bad level, a
 * call out of order (adding after finish, reading before next) returns
 * KORVO_ERROR_ARGUMENT and changes nothing.
 *
 * Strings are UTF-8 or any bytes without NUL; stored names use '/'. Strings
 * and bytes the library hands out stay valid until the handle is freed
 * unless a function says otherwise.
 */
#ifndef KORVO_H
#define KORVO_H

#include <stddef.h>
#include <stdint.h>

#define KORVO_VERSION_MAJOR 0
#define KORVO_VERSION_MINOR 1
#define KORVO_VERSION_PATCH 0

#if defined(_WIN32)
#define KORVO_API
#elif defined(__GNUC__)
#define KORVO_API __attribute__((visibility("default")))
#else
#define KORVO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct korvo_writer korvo_writer;
typedef struct korvo_reader korvo_reader;

typedef enum korvo_status {
    KORVO_OK = 0,
    /* korvo_reader_next: there is no further entry. */
    KORVO_END,
    /* A null handle or pointer, a level outside 0..9, a call out of order. */
    KORVO_ERROR_ARGUMENT,
    /* A system call failed: a file missing or unreadable, a write that
     * failed, a directory that cannot be made. */
    KORVO_ERROR_IO,
    /* The file is not a korvo archive. */
    KORVO_ERROR_NOT_ARCHIVE,
    /* The archive is damaged: a bad entry line, an entry that does not
     * decode or does not match its hash, an archive that does not match its
     * integrity record, bytes after the end of the body. */
    KORVO_ERROR_DAMAGED,
    /* The archive ends too soon: a header with no end, a body that ends
     * inside an entry, an integrity record announced and missing. */
    KORVO_ERROR_TRUNCATED,
    /* Something exists where nothing may be overwritten: the archive path
     * of a writer, a file at an entry's name when extracting. */
    KORVO_ERROR_EXISTS,
    /* A stored name the archive cannot hold or that extraction refuses:
     * empty, absolute, with a ".." component, ending in '/' or in a "."
     * component, with a line break, carriage return or 0x1A, too long for
     * its entry line, or already stored (also under another spelling of the
     * same file: "a//b" or "./a/b" after "a/b"). */
    KORVO_ERROR_NAME,
    /* Memory for the model tables or the handle could not be had. */
    KORVO_ERROR_MEMORY
} korvo_status;

/* What an archive holds of one entry. */
typedef struct korvo_entry_info {
    const char* name;  /* the stored name */
    int64_t size;      /* its size in bytes */
    /* From the integrity record: has_attributes is 1 when the entry carries
     * a mode and a modification time (a file added from disk, or one whose
     * attributes were set), 0 otherwise (then the three fields are 0). */
    int has_attributes;
    unsigned mode;      /* permission bits, 07777 at most */
    int64_t mtime_sec;  /* modification time, seconds since 1970 */
    long mtime_nsec;    /* and nanoseconds, 0..999999999 */
    /* 1 when the archive holds the entry's hash, so that reading it checks
     * its bytes; 0 for archives without a record. */
    int checked;
} korvo_entry_info;

/* Callbacks are called on the thread of the call that calls them. From
 * within one, korvo_status_string, korvo_version_string and the handle's
 * accessors (korvo_writer_error, korvo_writer_memory, korvo_reader_count,
 * korvo_reader_entry, ...) may be called; any other call on the same handle
 * returns KORVO_ERROR_ARGUMENT and changes nothing (not even the error
 * text), and the handle must not be freed there. */

/* Progress of the coding or decoding of a body: `done` of `total` bytes,
 * of the entries when writing, of the archive's body when reading (the
 * decoder's place in it). Called from within korvo_writer_finish,
 * korvo_reader_read, korvo_reader_next and korvo_reader_extract_all, at most
 * a few hundred times a second; `total` stays the same, `done` never goes
 * back, and the last call of a body written, or read to its end cleanly
 * (KORVO_END, or an extraction without failure), has `done` == `total`. */
typedef void (*korvo_progress_fn)(void* context, int64_t done, int64_t total);

/* One notice: the text the korvo program prints on standard error for an
 * event (an input left out, stored names shortened, an archive without
 * hashes, a failure), or prints among an entry's lines as a warning of the
 * text transform or a filter (a dictionary that cannot be opened, a
 * transform rejected for an entry, which is then stored as it is), without
 * the program's name before it or a line feed after it. The text is valid
 * only during the call. */
typedef void (*korvo_notice_fn)(void* context, const char* text);

/* "korvo 0.1.0": the library's name and version. */
KORVO_API const char* korvo_version_string(void);

/* A short fixed text for a status ("ok", "not a korvo archive", ...); never
 * null, also for values outside the enumeration. */
KORVO_API const char* korvo_status_string(korvo_status status);

/* ---- Writing an archive ----------------------------------------------- */

/* A writer of a new archive at `archive_path`, at `level` 0..9. Nothing is
 * created until korvo_writer_finish succeeds, and then the archive appears
 * under its name complete or not at all; an existing file at the path is
 * never overwritten (KORVO_ERROR_EXISTS, here or from finish). On failure
 * *w is null. */
KORVO_API korvo_status korvo_writer_open(korvo_writer** w, const char* archive_path, int level);

/* A writer whose archive is made in memory (see korvo_writer_memory). */
KORVO_API korvo_status korvo_writer_open_memory(korvo_writer** w, int level);

/* Adds the regular file at `path`, stored under `stored_name`, or, when
 * `stored_name` is null, under the name the program stores `path` under (a
 * leading '/' and everything up to the last ".." component removed, with a
 * notice). Its mode and modification time are taken from the file. The file
 * is read during finish, as it is then (a file rewritten after this call is
 * stored as rewritten); one that changes while finish reads it, or is no
 * longer a regular file, fails the finish.
 * KORVO_ERROR_IO: missing, unreadable or not a regular file (a directory,
 * a FIFO or a device is refused at once, never read or waited on);
 * KORVO_ERROR_NAME: the stored name cannot be stored; KORVO_ERROR_ARGUMENT:
 * the sizes of the entries added would reach 2 GB in sum. The entry is then
 * not added and the writer can go on. */
KORVO_API korvo_status korvo_writer_add_file(korvo_writer* w, const char* path, const char* stored_name);

/* Adds `size` bytes at `data`, stored under `stored_name`, with no mode or
 * time (see korvo_writer_set_attributes). The bytes are read during finish:
 * they stay valid and unchanged until it returns (`stored_name` is copied
 * here). Refused as korvo_writer_add_file refuses, and with
 * KORVO_ERROR_ARGUMENT for null `data` with a size above 0. */
KORVO_API korvo_status korvo_writer_add_memory(korvo_writer* w, const char* stored_name, const void* data,
                                               size_t size);

/* Sets the mode (permission bits, 07777 at most) and the modification time
 * recorded for the entry added last (KORVO_ERROR_ARGUMENT when there is
 * none, or the values are out of range). As for a file added from disk, the
 * record keeps the nine rwx bits of the mode (mode & 0777). */
KORVO_API korvo_status korvo_writer_set_attributes(korvo_writer* w, unsigned mode, int64_t mtime_sec,
                                                   long mtime_nsec);

/* Writes the archive: classifies the entries and orders them as the program
 * does, writes the header, codes the body and writes the integrity record.
 * An archive at a path takes its name only when complete. A writer can be
 * finished once; after a failure it can only be freed (and its temporary
 * file is already gone). A writer with no entries writes an archive that
 * holds none. KORVO_ERROR_IO: an input that can no longer be read or that
 * changed while it was read, a write that failed; KORVO_ERROR_EXISTS: the
 * archive's name was taken meanwhile; KORVO_ERROR_ARGUMENT: the entries'
 * sizes reach 2 GB in sum. */
KORVO_API korvo_status korvo_writer_finish(korvo_writer* w);

/* After a successful finish of a memory writer: the archive's bytes, valid
 * until the writer is freed. */
KORVO_API korvo_status korvo_writer_memory(const korvo_writer* w, const void** data, size_t* size);

/* The message the program would print for the writer's last failure
 * (without the program's name), "" when nothing failed. The text is
 * replaced by the next failure: it stays valid until another call on the
 * writer fails, or the writer is freed. */
KORVO_API const char* korvo_writer_error(const korvo_writer* w);

/* Optional callbacks (null: none); `context` is passed back to them. */
KORVO_API korvo_status korvo_writer_set_progress(korvo_writer* w, korvo_progress_fn progress, void* context);
KORVO_API korvo_status korvo_writer_set_notice(korvo_writer* w, korvo_notice_fn notice, void* context);

/* Added dictionaries for the text transform: files named as the program's
 * TextFilter/ directory holds them, read from `directory` (null: none, the
 * default; the built-in dictionaries are always there). */
KORVO_API korvo_status korvo_writer_set_dictionary_directory(korvo_writer* w, const char* directory);

/* Frees the writer. Without a successful finish nothing is left behind: no
 * archive and no temporary file. Null is allowed. */
KORVO_API void korvo_writer_free(korvo_writer* w);

/* ---- Reading an archive ----------------------------------------------- */

/* A reader of the archive at `archive_path`. The header and, when the
 * archive announces one, the integrity record are read and checked here.
 * KORVO_ERROR_IO (missing, unreadable, not a regular file),
 * KORVO_ERROR_NOT_ARCHIVE, KORVO_ERROR_DAMAGED (a bad entry line, a header
 * or record that does not match), KORVO_ERROR_TRUNCATED (a header with no
 * end, a record announced and missing). The record is found from the end
 * of the file: one announced and not found there (a cut archive, or bytes
 * added after the record) is missing. On failure *r is null (the message
 * of the failure: korvo_reader_open_explained). */
KORVO_API korvo_status korvo_reader_open(korvo_reader** r, const char* archive_path);

/* A reader of the `size` bytes at `data`, which stay valid and unchanged
 * until the reader is freed (they are not copied). Messages name the
 * archive "<memory>". `data` may be null when `size` is 0; a size above
 * PTRDIFF_MAX, which no object has, is KORVO_ERROR_ARGUMENT. */
KORVO_API korvo_status korvo_reader_open_memory(korvo_reader** r, const void* data, size_t size);

/* As korvo_reader_open and korvo_reader_open_memory, and the program's
 * message for a failed open (what korvo_reader_error would give, which a
 * null *r cannot) is copied into `message`: at most `capacity` bytes with
 * its NUL, cut to fit; "" when the open succeeds. `message` may be null
 * when `capacity` is 0. */
KORVO_API korvo_status korvo_reader_open_explained(korvo_reader** r, const char* archive_path, char* message,
                                                   size_t capacity);
KORVO_API korvo_status korvo_reader_open_memory_explained(korvo_reader** r, const void* data, size_t size,
                                                          char* message, size_t capacity);

/* 1 when the archive carries an integrity record (entries are checked as
 * they are read), 0 otherwise (or for a null reader). Without a record
 * damage is found only where a stream cannot be decoded: a body cut short
 * by its last few bytes, for one, can read to KORVO_END with other last
 * bytes. */
KORVO_API int korvo_reader_has_hashes(const korvo_reader* r);

/* The number of entries (0 for a null reader). */
KORVO_API size_t korvo_reader_count(const korvo_reader* r);

/* Entry `i` (0-based, header order): its stored name and size, from the
 * header (nothing is decoded). Either pointer may be null. */
KORVO_API korvo_status korvo_reader_entry(const korvo_reader* r, size_t i, const char** name, int64_t* size);

/* Entry `i` with what the integrity record holds of it. */
KORVO_API korvo_status korvo_reader_entry_info(const korvo_reader* r, size_t i, korvo_entry_info* info);

/* Moves to the next entry in header order and gives its name and size
 * (either pointer may be null); an entry left unread, or read in part, is
 * decoded to its end and discarded first (and checked: a damaged one gives
 * KORVO_ERROR_DAMAGED here). KORVO_END after the last entry, once the end of
 * the body has been checked: bytes after it or an archive that does not
 * match its record give KORVO_ERROR_DAMAGED instead. */
KORVO_API korvo_status korvo_reader_next(korvo_reader* r, const char** name, int64_t* size);

/* Reads up to `capacity` bytes of the current entry into `buffer`; *got is
 * the number read, 0 at the entry's end. The read that reaches the end of
 * the entry checks its hash: bytes handed out before it are not yet
 * verified, and a mismatch is KORVO_ERROR_DAMAGED from that read (a body
 * that ends inside the entry, KORVO_ERROR_TRUNCATED; a text entry whose
 * dictionary cannot be loaded, KORVO_ERROR_IO, unless the archive's record
 * refuses the bytes decoded without it first, with a notice naming the
 * dictionary), and *got is then 0. A
 * `capacity` of 0 is KORVO_ERROR_ARGUMENT. After a failed read or next the
 * reader can only be freed. */
KORVO_API korvo_status korvo_reader_read(korvo_reader* r, void* buffer, size_t capacity, size_t* got);

/* Extracts every entry below `directory` (null or "": the current
 * directory), by the program's rules: a file is never overwritten
 * (KORVO_ERROR_EXISTS, and the other entries are still extracted), nothing
 * is written outside the directory, a file takes its name only when its
 * bytes decoded cleanly and match their hash, and then takes its recorded
 * mode (less the process's umask, as for the program) and time. A file
 * already there that holds the entry's bytes is left as it is and is no
 * failure (as for the program); a name that would lead outside is
 * KORVO_ERROR_NAME. Called on a fresh reader only (before any
 * korvo_reader_next), once; afterwards the reader can only be freed.
 * Returns the status of the first failure. */
KORVO_API korvo_status korvo_reader_extract_all(korvo_reader* r, const char* directory);

/* The message the program would print for the reader's last failure
 * (without the program's name), "" when nothing failed; valid as
 * korvo_writer_error's text is. */
KORVO_API const char* korvo_reader_error(const korvo_reader* r);

/* The callbacks and the dictionary directory as for a writer. The directory
 * is read when the body is decoded: it is set before the first
 * korvo_reader_next or korvo_reader_extract_all (KORVO_ERROR_ARGUMENT
 * after). */
KORVO_API korvo_status korvo_reader_set_progress(korvo_reader* r, korvo_progress_fn progress, void* context);
KORVO_API korvo_status korvo_reader_set_notice(korvo_reader* r, korvo_notice_fn notice, void* context);
KORVO_API korvo_status korvo_reader_set_dictionary_directory(korvo_reader* r, const char* directory);

/* Frees the reader; temporary files of an unfinished extraction are
 * removed. Null is allowed. */
KORVO_API void korvo_reader_free(korvo_reader* r);

#ifdef __cplusplus
}
#endif

#endif /* KORVO_H */
