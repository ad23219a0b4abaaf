/*
 * pack: archives the files named on the command line.
 *
 *     pack [-0..-9] ARCHIVE FILE...
 *
 * The level is 4 unless one is given. Each file is stored under the name
 * the korvo program would store it under; ARCHIVE must not exist yet.
 */
#include <korvo.h>
#include <stdio.h>

int main(int argc, char** argv) {
    int level = 4;
    int first = 1;
    if (argc > 1 && argv[1][0] == '-' && argv[1][1] >= '0' && argv[1][1] <= '9' && argv[1][2] == '\0') {
        level = argv[1][1] - '0';
        first = 2;
    }
    if (argc - first < 2) {
        fprintf(stderr, "usage: pack [-0..-9] ARCHIVE FILE...\n");
        return 1;
    }
    const char* archive = argv[first];

    korvo_writer* writer = NULL;
    korvo_status status = korvo_writer_open(&writer, archive, level);
    if (status != KORVO_OK) {
        /* No writer, so no message of one: the status says what failed. */
        fprintf(stderr, "pack: %s: %s\n", archive, korvo_status_string(status));
        return 1;
    }
    for (int i = first + 1; i < argc && status == KORVO_OK; i++)
        status = korvo_writer_add_file(writer, argv[i], NULL);
    if (status == KORVO_OK)
        status = korvo_writer_finish(writer);
    if (status != KORVO_OK) {
        /* Freed unfinished, the writer leaves nothing behind. */
        fprintf(stderr, "pack: %s\n", korvo_writer_error(writer));
        korvo_writer_free(writer);
        return 1;
    }
    korvo_writer_free(writer);
    return 0;
}
