/*
 * The installed library seen from C: run in a directory holding the files
 * `text` and `bytes` (mode 0644, modified at 1700000000 s), it writes
 * files-L.kv from the files and memory-L.kv from their bytes in memory, with
 * the files' mode and time, at levels 0, 1 and 4, reads every archive back
 * entry by entry in pieces, and gets the documented status for each kind of
 * bad input. tools/check-package then compares the archives with the
 * program's. Exits 1 after the first finding, naming it.
 */
#include <korvo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* read_back holds both archives to these values: files-L.kv takes its mode and time from the files
   on disk, memory-L.kv from korvo_writer_set_attributes. The files must therefore carry them
   before the program starts. */
#define MODE 0644u
#define MTIME 1700000000

typedef struct {
    const char* name;
    unsigned char* data;
    size_t size;
} input;

static input inputs[] = {{"text", NULL, 0}, {"bytes", NULL, 0}};
enum { INPUTS = sizeof inputs / sizeof inputs[0] };

static void failed(const char* what, const char* detail) {
    fprintf(stderr, "InstalledInterface: %s%s%s\n", what, detail && *detail ? ": " : "", detail ? detail : "");
    exit(1);
}

static void expect(korvo_status got, korvo_status wanted, const char* what) {
    if (got != wanted) {
        fprintf(stderr, "InstalledInterface: %s: %s, not %s\n", what, korvo_status_string(got),
                korvo_status_string(wanted));
        exit(1);
    }
}

/* Reads at most 1 MiB. End of file shows only when a read asks for more than is left, so a file of
   exactly 1048576 bytes fills the buffer without setting it and is refused, like a larger one. */
static void load(input* in) {
    FILE* f = fopen(in->name, "rb");
    if (!f) failed("cannot open", in->name);
    in->data = malloc(1 << 20);
    if (!in->data) failed("out of memory", NULL);
    in->size = fread(in->data, 1, 1 << 20, f);
    if (ferror(f) || !feof(f)) failed("cannot read all of", in->name);
    fclose(f);
}

/* The result of fclose counts too, because buffered bytes may be written only then, and a full
   disk would otherwise go unnoticed. */
static void write_file(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) failed("cannot write", path);
}

/* Every entry in order, read in pieces of 1000 bytes, equals its input. */
static void read_back(korvo_reader* r, const char* archive) {
    const char* name;
    int64_t size;
    korvo_status s;
    static unsigned char piece[1000];
    size_t entries = 0;
    if (korvo_reader_has_hashes(r) != 1 || korvo_reader_count(r) != INPUTS) failed("wrong header", archive);
    /* Any status but KORVO_OK ends this loop; the check for KORVO_END after it tells the regular
       end from a failure. */
    while ((s = korvo_reader_next(r, &name, &size)) == KORVO_OK) {
        const input* in = NULL;
        for (size_t i = 0; i < INPUTS; i++)
            if (strcmp(inputs[i].name, name) == 0) in = &inputs[i];
        if (!in || size != (int64_t)in->size) failed("an entry that was not archived", name);
        size_t done = 0, got;
        /* A successful read of zero bytes marks the end of an entry. With full pieces, an entry of
           2500 bytes comes as 1000, 1000, 500 and 0. The length test runs before memcmp, so a
           surplus byte is reported rather than compared beyond the input. */
        do {
            expect(korvo_reader_read(r, piece, sizeof piece, &got), KORVO_OK, archive);
            if (got > in->size - done || memcmp(piece, in->data + done, got) != 0) failed("wrong bytes of", name);
            done += got;
        } while (got > 0);
        if (done != in->size) failed("an entry cut short", name);
        entries++;
    }
    expect(s, KORVO_END, archive);
    korvo_entry_info info;
    expect(korvo_reader_entry_info(r, 0, &info), KORVO_OK, archive);
    if (!info.has_attributes || info.mode != MODE || info.mtime_sec != MTIME || info.mtime_nsec != 0 || !info.checked)
        failed("mode, time or hash not recorded", archive);
    if (entries != INPUTS) failed("entries missing", archive);
}

/* korvo_writer_open refuses an archive that exists, as bad_input checks, so files-L.kv must not be
   left over from an earlier run. memory-L.kv is simply overwritten. */
static void archive_at(int level) {
    char files[32], memory[32];
    snprintf(files, sizeof files, "files-%d.kv", level);
    snprintf(memory, sizeof memory, "memory-%d.kv", level);
    korvo_writer* w;
    expect(korvo_writer_open(&w, files, level), KORVO_OK, files);
    for (size_t i = 0; i < INPUTS; i++)
        expect(korvo_writer_add_file(w, inputs[i].name, NULL), KORVO_OK, inputs[i].name);
    expect(korvo_writer_finish(w), KORVO_OK, korvo_writer_error(w));
    korvo_writer_free(w);

    expect(korvo_writer_open_memory(&w, level), KORVO_OK, memory);
    for (size_t i = 0; i < INPUTS; i++) {
        expect(korvo_writer_add_memory(w, inputs[i].name, inputs[i].data, inputs[i].size), KORVO_OK, memory);
        /* The call names no entry, so it has to follow the add it belongs to, before the next one. */
        expect(korvo_writer_set_attributes(w, MODE, MTIME, 0), KORVO_OK, memory);
    }
    expect(korvo_writer_finish(w), KORVO_OK, korvo_writer_error(w));
    const void* data;
    size_t size;
    expect(korvo_writer_memory(w, &data, &size), KORVO_OK, memory);
    write_file(memory, data, size);

    /* The reader works on bytes obtained from the writer, so the writer is freed only after the
       reader. */
    korvo_reader* r;
    expect(korvo_reader_open_memory(&r, data, size), KORVO_OK, memory);
    read_back(r, memory);
    korvo_reader_free(r);
    korvo_writer_free(w);
    expect(korvo_reader_open(&r, files), KORVO_OK, files);
    read_back(r, files);
    korvo_reader_free(r);
}

/* The first failure of opening `size` bytes and reading every entry. */
static korvo_status read_all(const unsigned char* data, size_t size) {
    korvo_reader* r;
    korvo_status s = korvo_reader_open_memory(&r, data, size);
    /* r has no value before the open, so this also checks that a failed open stores NULL in it. */
    if (s != KORVO_OK) {
        if (r) failed("a reader from a failed open", NULL);
        return s;
    }
    unsigned char piece[4096];
    size_t got = 0;
    /* A failed read leaves the inner loop with s set, which ends the outer one too, so the first
       failure is the one returned. Reaching KORVO_END counts as success. */
    while (s == KORVO_OK && (s = korvo_reader_next(r, NULL, NULL)) == KORVO_OK)
        do
            s = korvo_reader_read(r, piece, sizeof piece, &got);
        while (s == KORVO_OK && got > 0);
    korvo_reader_free(r);
    return s == KORVO_END ? KORVO_OK : s;
}

/* Has to run after archive_at: files-4.kv must exist to be refused, and memory-0.kv is the archive
   damaged below. w and r start as NULL so that a failed open that stores something shows. */
static void bad_input(void) {
    korvo_writer* w = NULL;
    korvo_reader* r = NULL;
    expect(korvo_writer_open(&w, "never.kv", 10), KORVO_ERROR_ARGUMENT, "level 10");
    expect(korvo_writer_open_memory(&w, -1), KORVO_ERROR_ARGUMENT, "level -1");
    if (w) failed("a writer from a failed open", NULL);
    expect(korvo_writer_open(&w, "files-4.kv", 4), KORVO_ERROR_EXISTS, "an existing archive");
    if (w) failed("a writer over an existing archive", NULL);
    expect(korvo_reader_open(&r, "missing.kv"), KORVO_ERROR_IO, "a missing archive");
    if (r) failed("a reader from a failed open", NULL);
    expect(korvo_reader_open(&r, "text"), KORVO_ERROR_NOT_ARCHIVE, "a file that is no archive");

    /* "text" is a fine name in itself; it is refused because the entry added just before already
       has it. */
    static const char* const unstorable[] = {"", "/etc/passwd", "a/../b", "line\nbreak", "text"};
    expect(korvo_writer_open_memory(&w, 1), KORVO_OK, "a writer");
    expect(korvo_writer_add_memory(w, "text", "x", 1), KORVO_OK, "a name");
    for (size_t i = 0; i < sizeof unstorable / sizeof unstorable[0]; i++)
        expect(korvo_writer_add_memory(w, unstorable[i], "x", 1), KORVO_ERROR_NAME, "a name that cannot be stored");
    korvo_writer_free(w);

    /* From a level-0 archive: the first size of its header made a letter, the
     * header cut before its end, a byte of its body changed. */
    input archive = {"memory-0.kv", NULL, 0};
    load(&archive);
    const unsigned char* line_end = memchr(archive.data, '\n', archive.size);
    const unsigned char* header_end = memchr(archive.data, 0x1A, archive.size);
    if (!line_end || !header_end) failed("no header in", archive.name);
    /* first_size is the offset of the first byte after the first line, body that of the first byte
       after 0x1A. If 0x1A stands at offset 40, body is 41, and passing body - 1 gives bytes 0 to
       39, a header without its end mark. */
    size_t first_size = (size_t)(line_end - archive.data) + 1;
    size_t body = (size_t)(header_end - archive.data) + 1;
    expect(read_all(archive.data, archive.size), KORVO_OK, "the archive itself");
    unsigned char digit = archive.data[first_size];
    archive.data[first_size] = 'x';
    expect(read_all(archive.data, archive.size), KORVO_ERROR_DAMAGED, "a damaged entry line");
    /* Put back so that the next case has a single defect. */
    archive.data[first_size] = digit;
    expect(read_all(archive.data, body - 1), KORVO_ERROR_TRUNCATED, "a header with no end");
    /* XOR with a nonzero value changes the byte whatever it was. It is not put back, as no later
       case uses the archive. */
    archive.data[body + 10] ^= 0x55;
    expect(read_all(archive.data, archive.size), KORVO_ERROR_DAMAGED, "a changed body");
    free(archive.data);
}

int main(void) {
    for (size_t i = 0; i < INPUTS; i++) load(&inputs[i]);
    static const int levels[] = {0, 1, 4};
    for (size_t i = 0; i < sizeof levels / sizeof levels[0]; i++) archive_at(levels[i]);
    bad_input();
    for (size_t i = 0; i < INPUTS; i++) free(inputs[i].data);
    return 0;
}
