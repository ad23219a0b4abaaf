/*
 * show: lists an archive, or writes one of its entries to standard output.
 *
 *     show ARCHIVE          one line per entry: its size, a TAB, its name
 *     show ARCHIVE NAME     the bytes of the entry stored as NAME
 *
 * Entries decode in order, so those before NAME are decoded and passed
 * over. The entry's hash is checked by the read that ends it: when that
 * fails, the bytes already written were not what was archived, and show
 * says so and exits with 1.
 */
#include <korvo.h>
#include <stdio.h>
#include <string.h>

static int fail(korvo_reader* reader) {
    fprintf(stderr, "show: %s\n", korvo_reader_error(reader));
    korvo_reader_free(reader);
    return 1;
}

static int list(korvo_reader* reader) {
    for (size_t i = 0; i < korvo_reader_count(reader); i++) {
        const char* name;
        int64_t size;
        if (korvo_reader_entry(reader, i, &name, &size) != KORVO_OK)
            return fail(reader);
        printf("%lld\t%s\n", (long long)size, name);
    }
    korvo_reader_free(reader);
    return 0;
}

static int write_entry(korvo_reader* reader, const char* wanted) {
    const char* name;
    korvo_status status;
    do
        status = korvo_reader_next(reader, &name, NULL);
    while (status == KORVO_OK && strcmp(name, wanted) != 0);
    if (status == KORVO_END) {
        fprintf(stderr, "show: %s: not in the archive\n", wanted);
        korvo_reader_free(reader);
        return 1;
    }
    if (status != KORVO_OK)
        return fail(reader);
    char buffer[1 << 16];
    size_t got;
    do {
        if (korvo_reader_read(reader, buffer, sizeof buffer, &got) != KORVO_OK)
            return fail(reader);
        if (fwrite(buffer, 1, got, stdout) != got) {
            perror("show: standard output");
            korvo_reader_free(reader);
            return 1;
        }
    } while (got > 0);
    korvo_reader_free(reader);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: show ARCHIVE [NAME]\n");
        return 1;
    }
    korvo_reader* reader = NULL;
    char why[512];
    korvo_status status = korvo_reader_open_explained(&reader, argv[1], why, sizeof why);
    if (status != KORVO_OK) {
        /* No reader to ask: the open hands its message out itself. */
        fprintf(stderr, "show: %s\n", why);
        return 1;
    }
    int failed = argc == 2 ? list(reader) : write_entry(reader, argv[2]);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        perror("show: standard output");
        failed = 1;
    }
    return failed;
}
